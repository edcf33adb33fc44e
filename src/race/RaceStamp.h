#pragma once
// What makes a race record foreign: the build of the game and the course file it was flown on.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace emberwing {

// The build of the game, fixed when it was configured; a record of another build is foreign.
std::string_view gameBuildId();
// FNV-1a over bytes.
std::uint64_t textHash(std::string_view bytes);
// FNV-1a over the bytes of a file; 0 when it cannot be read. A course file that changed by one
// byte gives another hash, so a record flown on the old course is foreign.
std::uint64_t fileHash(const std::filesystem::path& file);
// The hash of the course file of layout k (0..14).
std::uint64_t courseFileHash(int layout);

}  // namespace emberwing
