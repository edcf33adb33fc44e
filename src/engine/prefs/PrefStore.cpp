#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/io/RegularFile.h"
#include "engine/log/Log.h"
#include "engine/prefs/AtomicFile.h"

namespace ew {
namespace {

constexpr int kFormat = 1;
// Far above any real store. The one bound for both directions: a larger file is not read, and the
// store never writes a file larger than this, so whatever it wrote it can read again.
constexpr std::size_t kMaxStoreBytes = std::size_t(16) << 20;
constexpr std::size_t kMaxDroppedKeysNamed = 20;  // a file of a million bad values logs 20 lines
constexpr std::size_t kMaxLoggedKeyLength = 64;

constexpr const char* kCorruptText = "Preference store is corrupt; starting from defaults";
constexpr const char* kLockedText = "Another Emberwing is running with this save; this run will not save progress";
constexpr const char* kLockNotAFileText =
    "The preference store's lock file is not a regular file; this run will not save progress";
constexpr const char* kTooLargeText = "Could not save preferences: the store has grown past 16 MiB";
constexpr int kTooLargeKind = 16;  // a logOnce kind beside those of DurableWriteResult

struct ParsedStore {
  std::map<std::string, int> values;
  std::vector<std::string> dropped;  // keys whose value is not a 32-bit integer
};

std::optional<int> int32Of(const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    const std::uint64_t n = v.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(n);
  }
  if (v.is_number_integer()) {
    const std::int64_t n = v.get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(n);
  }
  return std::nullopt;
}

// The values of a well-formed store text, or nothing when the text is not a store at all. A value
// that is not a 32-bit integer costs only its own key.
std::optional<ParsedStore> parseStore(const std::string& text) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_number_integer() || format->get<std::int64_t>() != kFormat) {
    return std::nullopt;
  }
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) return std::nullopt;
  ParsedStore out;
  for (auto it = values->begin(); it != values->end(); ++it) {
    if (std::optional<int> v = int32Of(it.value())) {
      out.values[it.key()] = *v;
    } else {
      out.dropped.push_back(it.key());
    }
  }
  return out;
}

// A key from the file as it may appear in a log line: short, without control characters.
std::string printableKey(const std::string& key) {
  std::string out;
  for (char c : key.substr(0, kMaxLoggedKeyLength)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  if (key.size() > kMaxLoggedKeyLength) out += "...";
  return out;
}

void logDroppedKeys(const std::vector<std::string>& keys) {
  for (std::size_t i = 0; i < keys.size() && i < kMaxDroppedKeysNamed; ++i) {
    log("Preference store: dropped the value of \"" + printableKey(keys[i]) + "\"; it is not a whole number from -2147483648 to 2147483647");
  }
  if (keys.size() > kMaxDroppedKeysNamed) {
    log("Preference store: dropped " + std::to_string(keys.size() - kMaxDroppedKeysNamed) + " more values that are not whole numbers");
  }
}

// The store's file text: indented for people to read, compact when indenting would pass the
// bound; nothing when even the compact text would (the store would refuse to read it).
std::optional<std::string> serializeStore(const std::map<std::string, int>& values) {
  nlohmann::json doc = nlohmann::json::object();
  doc["format"] = kFormat;
  nlohmann::json& v = doc["values"] = nlohmann::json::object();
  for (const auto& [key, value] : values) v[key] = value;
  std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (text.size() <= kMaxStoreBytes) return text;
  text = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() <= kMaxStoreBytes) return text;
  return std::nullopt;
}

const char* failureText(DurableWriteResult r) {
  switch (r) {
    case DurableWriteResult::CreateDirectory: return "Could not save preferences: cannot create the save directory";
    case DurableWriteResult::CreateTemporary: return "Could not save preferences: cannot create a temporary file";
    case DurableWriteResult::Write: return "Could not save preferences: cannot write the temporary file";
    case DurableWriteResult::Sync: return "Could not save preferences: cannot flush the temporary file to disk";
    case DurableWriteResult::Replace: return "Could not save preferences: cannot replace the store file";
    case DurableWriteResult::SyncDirectory: return "Could not save preferences: cannot flush the save directory to disk";
    case DurableWriteResult::Ok: break;
  }
  return "Could not save preferences";
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
  std::filesystem::path p = file;
  p += suffix;
  return p;
}

}  // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(std::filesystem::path file) : path_(std::move(file)) {
  if (path_.empty()) return;
  acquireLock();
  if (!readOnly_) removeLeftoverTemporaries(path_);
  load();
}

PrefStore::~PrefStore() {
  saveIfDirty();
  if (lockFd_ >= 0) ::close(lockFd_);  // closing the last descriptor releases the flock
}

std::filesystem::path PrefStore::lockPathFor(const std::filesystem::path& file) { return withSuffix(file, ".lock"); }

void PrefStore::acquireLock() {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  // O_NOFOLLOW: a symlink planted at the lock's name must not make the game create or lock
  // some other file.
  int fd = ::open(lockPathFor(path_).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
  struct stat st;
  if (fd < 0 && errno != ELOOP) return;  // no lock file possible: saving will fail and say why
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    readOnly_ = true;
    log(kLockNotAFileText);
    return;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      readOnly_ = true;
      log(kLockedText);
    }
    ::close(fd);
    return;
  }
  lockFd_ = fd;
}

void PrefStore::load() {
  std::string text;
  switch (readRegularFile(path_, kMaxStoreBytes, text)) {
    case FileRead::Missing: return;  // a fresh install
    case FileRead::NotRegular:
      // A FIFO, a device or a directory is nothing the game made: leave it as it is.
      readOnly_ = true;
      log("Preference store " + path_.string() + " is not a regular file; this run will not save progress");
      return;
    case FileRead::TooLarge:
    case FileRead::Unreadable: break;
    case FileRead::Ok:
      if (std::optional<ParsedStore> parsed = parseStore(text)) {
        values_ = std::move(parsed->values);
        if (parsed->dropped.empty()) return;
        logDroppedKeys(parsed->dropped);
        if (readOnly_) return;
        // Keep the file as it was once, then write it again without the bad values, so the
        // next start finds a clean store and keeps no second copy.
        keepCorruptFile(/*move=*/false);
        save();
        return;
      }
      break;
  }
  log(kCorruptText);
  if (!readOnly_) keepCorruptFile(/*move=*/true);
}

void PrefStore::keepCorruptFile(bool move) {
  struct stat st;
  if (::lstat(path_.c_str(), &st) != 0) return;  // nothing there to keep
  const std::filesystem::path kept = keepCorruptCopy(path_, move);
  if (kept.empty()) {
    log("Could not keep the corrupt preference store aside");
    return;
  }
  log("Kept the corrupt preference store as " + kept.string());
}

std::filesystem::path PrefStore::dataDirectory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "emberwing";
  const char* home = std::getenv("HOME");
  std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::path(".");
  return base / ".local" / "share" / "emberwing";
}

std::filesystem::path PrefStore::defaultPath() { return dataDirectory() / "prefs.json"; }

int PrefStore::getInt(const std::string& key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void PrefStore::setInt(const std::string& key, int value) {
  std::lock_guard lock(mutex_);
  auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted) {
    if (it->second == value) return;
    it->second = value;
  }
  ++version_;
}

bool PrefStore::hasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.count(key) != 0;
}

void PrefStore::logOnce(int kind, const char* text) {
  unsigned bit = 1u << kind;
  {
    std::lock_guard lock(mutex_);
    if (loggedFailures_ & bit) return;
    loggedFailures_ |= bit;
  }
  log(text);
}

bool PrefStore::save() {
  std::lock_guard saving(saveMutex_);
  std::optional<std::string> text;
  std::uint64_t version;
  {
    std::lock_guard lock(mutex_);
    if (path_.empty()) {
      savedVersion_ = version_;
      return true;
    }
    if (readOnly_) return false;
    text = serializeStore(values_);
    version = version_;
  }
  if (!text) {
    logOnce(kTooLargeKind, kTooLargeText);
    return false;
  }
  DurableWriteResult result = writeFileDurably(path_, *text);
  if (result != DurableWriteResult::Ok) {
    logOnce(static_cast<int>(result), failureText(result));
    return false;
  }
  std::lock_guard lock(mutex_);
  savedVersion_ = version;  // changes made while writing stay dirty
  return true;
}

bool PrefStore::saveIfDirty() { return dirty() ? save() : true; }

bool PrefStore::dirty() const {
  std::lock_guard lock(mutex_);
  return version_ != savedVersion_;
}

bool PrefStore::readOnly() const {
  std::lock_guard lock(mutex_);
  return readOnly_;
}

std::map<std::string, int> PrefStore::all() const {
  std::lock_guard lock(mutex_);
  return values_;
}

const std::filesystem::path& PrefStore::path() const { return path_; }

}  // namespace ew
