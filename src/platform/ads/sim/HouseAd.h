#pragma once
// A house ad: what the simulated network shows in a banner slot when the game hands it its own
// promotions (another of its screens, a dragon for sale) instead of a labelled placeholder. The
// layer always marks it as an ad.
#include <memory>
#include <string>

#include "engine/math/Math.h"

namespace ew {
struct Texture;
}

namespace emberwing::platform::ads {

struct HouseAd {
  std::string headline;  // "THE ARENA"
  std::string line;      // "Dogfight the waves: how long can you last?"
  ew::Vec4 colour{0.2f, 0.1f, 0.1f, 1.f};       // the banner's ground
  ew::Vec4 ink{1.f, 0.85f, 0.4f, 1.f};          // the headline's colour
  std::shared_ptr<const ew::Texture> picture;  // optional, drawn square at the left (or on top)
};

}  // namespace emberwing::platform::ads
