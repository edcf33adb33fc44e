/*
 * Reads a file in stages that each recheck the same limits: stat on the path, fstat on the opened
 * descriptor, then a count of the bytes as they arrive. The second check is needed because the
 * path can name something else by the time it is opened. System errors are folded into FileRead
 * values, which describeFileRead turns into wording for messages.
 */
#include "engine/io/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ew {
namespace {

// ENOTDIR means a component before the last is not a directory, so nothing can exist at the path
// either.
FileRead failureOf(int error) { return error == ENOENT || error == ENOTDIR ? FileRead::Missing : FileRead::Unreadable; }

// Closes the descriptor on every way out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out) {
  out.clear();
  // Look before opening: opening a device can have effects of its own.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return failureOf(errno);
  if (!S_ISREG(st.st_mode)) return FileRead::NotRegular;
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return FileRead::TooLarge;

  // O_NONBLOCK: should the path have been swapped for a FIFO since, opening it does not wait.
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) return failureOf(errno);
  if (::fstat(file.fd, &st) != 0) return FileRead::Unreadable;
  if (!S_ISREG(st.st_mode)) return FileRead::NotRegular;
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return FileRead::TooLarge;

  // Filled apart from `out`, so a failure halfway leaves the caller an empty string and not a
  // partial file.
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(file.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FileRead::Unreadable;
    }
    if (n == 0) break;
    // Tested before appending, so `text` never exceeds the bound; a file of exactly maxBytes still
    // passes.
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) return FileRead::TooLarge;  // it grew while read
    text.append(buf, static_cast<std::size_t>(n));
  }
  out = std::move(text);
  return FileRead::Ok;
}

bool mayWriteFileAt(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

std::string describeFileRead(FileRead r, std::size_t maxBytes) {
  switch (r) {
    case FileRead::Ok: return "was read";
    case FileRead::Missing: return "does not exist";
    case FileRead::NotRegular: return "is not a regular file";
    case FileRead::TooLarge:
      // Whole mebibytes read better: 8388608 gives "8 MiB", while 1572864 is no multiple of
      // 1048576 and is given in bytes.
      if (maxBytes >= (1u << 20) && maxBytes % (1u << 20) == 0) return "is larger than " + std::to_string(maxBytes >> 20) + " MiB";
      return "is larger than " + std::to_string(maxBytes) + " bytes";
    case FileRead::Unreadable: return "cannot be read";
  }
  return "cannot be read";
}

}  // namespace ew
