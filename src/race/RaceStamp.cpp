/*
 * Supplies the build id and the hashes that tie a record to its course file; courseFileHash goes
 * through fileHash to textHash.
 */
#include "race/RaceStamp.h"

#include <string>

#include "course/CourseLayout.h"
#include "engine/io/RegularFile.h"

#ifndef EMBERWING_BUILD_ID
#define EMBERWING_BUILD_ID "dev"
#endif

namespace emberwing {

std::string_view gameBuildId() { return EMBERWING_BUILD_ID; }

std::uint64_t textHash(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  // Unsigned, so bytes above 0x7f are not sign-extended into the hash.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::uint64_t fileHash(const std::filesystem::path& file) {
  std::string bytes;
  // A file over 16 MiB also gives 0.
  if (ew::readRegularFile(file, std::size_t(16) << 20, bytes) != ew::FileRead::Ok) return 0;
  return textHash(bytes);
}

std::uint64_t courseFileHash(int layout) {
  if (layout < 0 || layout >= 15) return 0;
  // Files count from 1: layout 0 reads "course1".
  return fileHash(courseAssetPath("course" + std::to_string(layout + 1)));
}

}  // namespace emberwing
