/*
 * Checks the pixels and the path, then lets stb_image_write encode the PNG; each failure is logged
 * and returns false.
 */
#include "engine/render/Screenshot.h"

#include <filesystem>
#include <system_error>

#include "engine/io/RegularFile.h"
#include "engine/log/Log.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic ignored "-Wunused-function"  // the static copy keeps only what this file uses
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace ew {

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  // Widened to size_t before multiplying, so a large image cannot overflow int. A longer buffer is
  // accepted and its tail ignored.
  if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * size_t(h) * 4) {
    log("Screenshot was not written: there is no image");
    return false;
  }
  const std::filesystem::path p(path);
  std::error_code ec;
  // A bare file name has no folder to create. An error here is not reported by itself; the write
  // below fails if the folder is missing.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  if (!mayWriteFileAt(p)) {
    log("Screenshot was not written: its path is not a regular file");
    return false;
  }
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    log("Screenshot could not be written to its file");
    return false;
  }
  return true;
}

}  // namespace ew
