#pragma once
// Durable whole-file replacement: the file at a path is always either its old complete contents
// or its new complete contents, even across a crash or a power cut.
#include <filesystem>
#include <string_view>

namespace ew {

enum class DurableWriteResult {
  Ok,
  CreateDirectory,  // the directory of the file could not be created
  CreateTemporary,  // no temporary file could be created beside the file
  Write,            // writing the temporary file failed (disk full, I/O error)
  Sync,             // flushing the temporary file to the disk failed
  Replace,          // renaming the temporary file over the file failed
  SyncDirectory,    // flushing the directory (the rename) to the disk failed
};

// Writes `bytes` to a temporary file beside `target`, flushes it to the disk, renames it over
// `target` and flushes the directory. Creates the directory when it is missing. The new file gets
// `mode` less the umask (0600 for a file that holds a secret).
DurableWriteResult writeFileDurably(const std::filesystem::path& target, std::string_view bytes, unsigned mode = 0666);

// Whether `name` is the file name of a temporary file made by writeFileDurably for `target`.
bool isTemporaryFor(const std::filesystem::path& target, const std::filesystem::path& name);

// Removes temporary files for `target` left behind by a crash during writeFileDurably.
// Only the single writer of `target` may call it (another writer's temporary may be in use).
void removeLeftoverTemporaries(const std::filesystem::path& target);

// Flushes the entries of a directory (renames, new files) to the disk.
bool syncDirectory(const std::filesystem::path& dir);

// Renames `from` to `to` only if `to` does not exist yet; false (with errno set) otherwise.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Keeps a damaged file under the first free name `file` + ".corrupt-N" (N from 1), so that nothing
// the player had is lost and no earlier copy is replaced. `move`: renamed away (only a regular file
// is ever renamed: a symlink to one stays, and its target gets the second name instead); otherwise
// a second name for it. The name it got, or an empty path when it could not be kept.
std::filesystem::path keepCorruptCopy(const std::filesystem::path& file, bool move);

}  // namespace ew
