#pragma once
// Writing images to disk.
#include <cstdint>
#include <string>
#include <vector>

namespace ew {

// Writes RGBA8 pixels (top row first) as a PNG, creating the folder; false (logged) on failure.
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

}  // namespace ew
