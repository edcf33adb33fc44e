#pragma once
// The twenty vehicle paints: each its own hue and pattern (plain, stripes, checks, scales, noise),
// made once and shared.
#include <array>
#include <memory>

#include "engine/render/Texture.h"

namespace emberwing {

const std::array<std::shared_ptr<const ew::Texture>, 20>& vehiclePaints();

}  // namespace emberwing
