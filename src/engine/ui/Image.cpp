/*
 * An image's own texture wins over the round disc.
 */
#include "engine/ui/Image.h"

#include "engine/render/Texture.h"

namespace ew {

std::shared_ptr<const Texture> Image::shownTexture() const {
  if (!texture && round) return discTexture();
  return texture;
}

}  // namespace ew
