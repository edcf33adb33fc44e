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

#include "engine/log/Log.h"
#include "engine/prefs/AtomicFile.h"

namespace ew {
namespace {

constexpr int kFormat = 1;
constexpr off_t kMaxStoreBytes = 16 << 20;  // far above any real store; larger files are corrupt

constexpr const char* kCorruptText = "Preference store is corrupt; starting from defaults";
constexpr const char* kLockedText = "Another Emberwing is running with this save; this run will not save progress";

enum class ReadOutcome { Missing, Unreadable, Ok };

ReadOutcome readWholeFile(const std::filesystem::path& p, std::string& out) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxStoreBytes) {
    ::close(fd);
    return ReadOutcome::Unreadable;
  }
  out.clear();
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return ReadOutcome::Unreadable;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > static_cast<size_t>(kMaxStoreBytes)) {
      ::close(fd);
      return ReadOutcome::Unreadable;
    }
  }
  ::close(fd);
  return ReadOutcome::Ok;
}

// The values of a well-formed store text, or nothing when the text is not one.
std::optional<std::map<std::string, int>> parseStore(const std::string& text) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_number_integer() || format->get<std::int64_t>() != kFormat) {
    return std::nullopt;
  }
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) return std::nullopt;
  std::map<std::string, int> out;
  for (auto it = values->begin(); it != values->end(); ++it) {
    const nlohmann::json& v = it.value();
    if (v.is_number_unsigned()) {
      if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    } else if (v.is_number_integer()) {
      std::int64_t n = v.get<std::int64_t>();
      if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    } else {
      return std::nullopt;
    }
    out[it.key()] = static_cast<int>(v.get<std::int64_t>());
  }
  return out;
}

std::string serializeStore(const std::map<std::string, int>& values) {
  nlohmann::json doc = nlohmann::json::object();
  doc["format"] = kFormat;
  nlohmann::json& v = doc["values"] = nlohmann::json::object();
  for (const auto& [key, value] : values) v[key] = value;
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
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
  int fd = ::open(lockPathFor(path_).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;  // no lock file possible: saving will fail and say why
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
  ReadOutcome outcome = readWholeFile(path_, text);
  if (outcome == ReadOutcome::Missing) return;  // a fresh install
  if (outcome == ReadOutcome::Ok) {
    if (auto values = parseStore(text)) {
      values_ = std::move(*values);
      return;
    }
  }
  log(kCorruptText);
  if (!readOnly_) keepCorruptFile();
}

void PrefStore::keepCorruptFile() {
  for (int n = 1; n < 100000; ++n) {
    std::filesystem::path kept = withSuffix(path_, ".corrupt-" + std::to_string(n));
    if (renameNoReplace(path_, kept)) {
      syncDirectory(path_.has_parent_path() ? path_.parent_path() : std::filesystem::path("."));
      log("Kept the corrupt preference store as " + kept.string());
      return;
    }
    if (errno != EEXIST && errno != ENOTEMPTY) break;
  }
  log("Could not keep the corrupt preference store aside");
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
  std::string text;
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
  DurableWriteResult result = writeFileDurably(path_, text);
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
