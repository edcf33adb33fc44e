/*
 * Replaces whole files by way of a temporary in the same directory, and sets damaged files aside
 * under numbered names. A write goes through in a fixed order: make the directory, fill and flush
 * the temporary, rename it over the target, flush the directory. The temporary's name is the
 * target's file name, a marker, the process id and a counter, and the cleanup recognises leftovers
 * by that same prefix.
 */
#include "engine/prefs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace ew {
namespace {

constexpr std::string_view kTempMarker = ".tmp-";

std::filesystem::path directoryOf(const std::filesystem::path& target) {
  // A bare file name has an empty parent path, which could not be opened as a directory, so "."
  // stands in.
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool syncFd(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

bool syncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = syncFd(fd) || errno == EINVAL;  // some file systems cannot sync a directory
  ::close(fd);
  return ok;
}

bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only these two errors lead to the fallback; any other, such as EEXIST, goes back to the caller
  // in errno.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot refuse to replace; check first (callers hold the store's lock).
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::filesystem::path keepCorruptCopy(const std::filesystem::path& file, bool move) {
  struct stat st;
  if (::lstat(file.c_str(), &st) != 0) return {};
  move = move && S_ISREG(st.st_mode);
  for (int n = 1; n < 100000; ++n) {
    std::filesystem::path kept = file;
    kept += ".corrupt-" + std::to_string(n);
    const bool done = move ? renameNoReplace(file, kept)
                           : ::linkat(AT_FDCWD, file.c_str(), AT_FDCWD, kept.c_str(), AT_SYMLINK_FOLLOW) == 0;
    if (done) {
      syncDirectory(directoryOf(file));
      return kept;
    }
    // A taken name moves on to the next number: with .corrupt-1 and .corrupt-2 present, the third
    // pass makes .corrupt-3. Any other error would recur, so it ends the search.
    if (errno != EEXIST && errno != ENOTEMPTY) break;
  }
  return {};
}

bool isTemporaryFor(const std::filesystem::path& target, const std::filesystem::path& name) {
  std::string prefix = target.filename().string();
  prefix += kTempMarker;
  std::string n = name.filename().string();
  return n.size() > prefix.size() && n.compare(0, prefix.size(), prefix) == 0;
}

void removeLeftoverTemporaries(const std::filesystem::path& target) {
  std::error_code ec;
  std::filesystem::directory_iterator it(directoryOf(target), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (isTemporaryFor(target, it->path().filename())) {
      std::error_code rmEc;
      std::filesystem::remove(it->path(), rmEc);
    }
  }
}

DurableWriteResult writeFileDurably(const std::filesystem::path& target, std::string_view bytes, unsigned mode) {
  const std::filesystem::path dir = directoryOf(target);
  std::error_code ec;
  if (std::filesystem::create_directories(dir, ec)) {
    syncDirectory(directoryOf(dir));
  } else if (ec || !std::filesystem::is_directory(dir, ec)) {
    return DurableWriteResult::CreateDirectory;
  }

  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    std::string name = target.filename().string();
    name += kTempMarker;
    name += std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    temp = dir / name;
    // O_EXCL refuses a name that exists, so no other file is opened or truncated; the next attempt
    // draws a new counter value.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return DurableWriteResult::CreateTemporary;

  DurableWriteResult result = DurableWriteResult::Ok;
  if (!writeAll(fd, bytes)) {
    result = DurableWriteResult::Write;
  } else if (!syncFd(fd)) {
    result = DurableWriteResult::Sync;
  }
  // close can still report a failed write, but an earlier error keeps its place as the result.
  if (::close(fd) != 0 && result == DurableWriteResult::Ok) result = DurableWriteResult::Write;
  if (result == DurableWriteResult::Ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    result = DurableWriteResult::Replace;
  }
  if (result != DurableWriteResult::Ok) {
    ::unlink(temp.c_str());
    return result;
  }
  // The target already has its new contents here, so SyncDirectory means only that the rename may
  // not survive a power cut.
  return syncDirectory(dir) ? DurableWriteResult::Ok : DurableWriteResult::SyncDirectory;
}

}  // namespace ew
