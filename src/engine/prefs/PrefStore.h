#pragma once
// The persistent preference store: integer values under case-sensitive string keys, kept in a
// JSON file that is replaced durably on every save. Reading a missing key yields the default.
//
// Only one running instance may write a store: the store holds a lock file beside its file for
// its whole lifetime, and an instance that finds the lock taken runs read-only (reads work,
// writes change memory only, saves fail without touching the file).
// Every method may be called from several threads.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace ew {

class PrefStore {
 public:
  // Loads the store at `file` and takes its lock. Never throws for a bad file: a corrupt file is
  // kept aside (file.corrupt-N) and the store starts from defaults; a value that is not a 32-bit
  // integer costs only its own key (the file is kept aside once and rewritten without it). A path
  // that is not a regular file (FIFO, device, directory) is never opened or moved: the store
  // then runs read-only. An empty path is in-memory.
  explicit PrefStore(std::filesystem::path file);
  // In-memory only (tests, headless runs without a store): saves do nothing and return true.
  PrefStore();
  // Saves if dirty, then releases the lock.
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // $XDG_DATA_HOME/emberwing/prefs.json, else $HOME/.local/share/emberwing/prefs.json.
  static std::filesystem::path defaultPath();
  // The directory of defaultPath().
  static std::filesystem::path dataDirectory();

  int getInt(const std::string& key, int defaultValue = 0) const;
  // Marks the store dirty only when the stored value changes.
  void setInt(const std::string& key, int value);
  bool hasKey(const std::string& key) const;

  // Durable save. Never writes a file larger than the store would read back (16 MiB). False on
  // failure (each kind of failure is logged once); values stay in memory
  // and the store stays dirty. Read-only stores return false without touching the file.
  bool save();
  // Saves when something changed since the last successful save; true when nothing is pending.
  bool saveIfDirty();
  bool dirty() const;
  // True when this store never writes its file: another running instance holds the store's
  // lock, or the file or its lock file is not a regular file.
  bool readOnly() const;
  std::map<std::string, int> all() const;
  // The store's file; empty for an in-memory store.
  const std::filesystem::path& path() const;

  // The lock file beside a store's file.
  static std::filesystem::path lockPathFor(const std::filesystem::path& file);

 private:
  void acquireLock();
  void load();
  // Keeps the file's contents under the first free name file.corrupt-N: moved there (the store
  // starts afresh) or, without `move`, linked there while the file stays until the next save.
  void keepCorruptFile(bool move);
  void logOnce(int kind, const char* text);

  const std::filesystem::path path_;
  mutable std::mutex mutex_;  // guards the values and the bookkeeping below
  std::mutex saveMutex_;      // serializes saves; taken before mutex_
  std::map<std::string, int> values_;
  std::uint64_t version_ = 0;       // bumped on every change
  std::uint64_t savedVersion_ = 0;  // version_ as of the last successful save
  unsigned loggedFailures_ = 0;     // bit set of save failure kinds already logged
  bool readOnly_ = false;
  int lockFd_ = -1;
};

}  // namespace ew
