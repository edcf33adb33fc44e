#pragma once
// Reading a whole file that the game was pointed at (a store, a script, a course): only a regular
// file is opened, never a FIFO, device or directory, opening never blocks, and no more than a
// given number of bytes is ever read.
#include <cstddef>
#include <filesystem>
#include <string>

namespace ew {

enum class FileRead {
  Ok,
  Missing,     // nothing at the path
  NotRegular,  // a directory, FIFO, socket or device: left alone
  TooLarge,    // larger than the bound: not read
  Unreadable,  // no permission, an I/O error
};

// Reads the regular file at `path` into `out` when it holds at most `maxBytes` bytes. A symlink
// to a regular file is followed. `out` is left empty unless the result is Ok.
FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out);

// Whether the game may write a file at `path`: nothing is there yet, or a regular file (a symlink
// to one counts). Writing into a FIFO would block, and into a device does what the device does.
bool mayWriteFileAt(const std::filesystem::path& path);

// What went wrong, as a short phrase for a message about the file ("is not a regular file").
std::string describeFileRead(FileRead r, std::size_t maxBytes);

}  // namespace ew
