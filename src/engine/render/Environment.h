#pragma once
// The scene's sky and lighting: a component placed once in a scene (pure data, works headless).
// When several are live, the renderer uses the one that became live last.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace ew {

// A procedural sky: a gradient from `bottom` through `horizon` to `top`, with a sun disc and clouds.
struct SkyMaterial {
  std::string name;
  Vec3 top{0.3f, 0.5f, 0.9f};
  Vec3 horizon{0.8f, 0.85f, 0.95f};
  Vec3 bottom{0.4f, 0.45f, 0.5f};
  Vec3 sunColor{1.f, 0.95f, 0.85f};
  float sunSize = 2.f;                              // angular radius of the disc, degrees
  Vec3 sunDirection{0.3f, 0.6f, 0.5f};             // toward the sun, suggested for the scene's light
  float sunIntensity = 1.f;                         // strength of the scene's light
  float ambientIntensity = 0.55f;
  float cloudCover = 0.35f;  // 0 clear .. 1 overcast
  Vec3 cloudColor{1.f, 1.f, 1.f};
};

namespace skies {
SkyMaterial preset(int i);  // out-of-range indices wrap around
int presetCount();
}  // namespace skies

class Environment : public Component {
 public:
  Environment() { applySky(skies::preset(0)); }

  SkyMaterial sky;
  Vec3 sunDirection;  // toward the sun (normalised by the renderer)
  Vec3 sunColor;      // colour and strength of the directional light
  Vec3 ambient;       // light from everywhere, tinted by the sky above and the ground below
  Vec3 fogColor;      // the colour of distance; the sky's horizon band fades into it too
  float fogStart = 400.f, fogEnd = 3000.f;
  bool fog = true;

  // Sets the sky and the light, ambient and fog that match it.
  void applySky(const SkyMaterial& s);

};

}  // namespace ew
