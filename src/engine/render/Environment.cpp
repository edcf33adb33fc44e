/*
 * Holds six ready-made skies and turns a sky into the light, ambient and fog that go with it. A
 * preset is copied out of a fixed table, and applySky copies it again into the component, so later
 * edits to one Environment leave the table alone.
 */
#include "engine/render/Environment.h"

#include <array>

namespace ew {
namespace skies {
namespace {

const std::array<SkyMaterial, 6>& table() {
  // Values fill SkyMaterial by position, so its field order must match.
  static const std::array<SkyMaterial, 6> t = {{
      {"day", {0.22f, 0.45f, 0.85f}, {0.72f, 0.83f, 0.95f}, {0.42f, 0.47f, 0.52f}, {1.f, 0.96f, 0.86f}, 2.2f, {0.35f, 0.75f, 0.45f}, 1.05f, 0.55f, 0.4f, {1.f, 1.f, 1.f}},
      {"dusk", {0.13f, 0.16f, 0.38f}, {0.98f, 0.55f, 0.32f}, {0.28f, 0.2f, 0.26f}, {1.f, 0.62f, 0.34f}, 3.2f, {-0.6f, 0.12f, 0.8f}, 0.95f, 0.5f, 0.45f, {1.f, 0.72f, 0.55f}},
      {"night", {0.01f, 0.02f, 0.07f}, {0.08f, 0.12f, 0.24f}, {0.02f, 0.025f, 0.05f}, {0.75f, 0.82f, 1.f}, 1.6f, {0.2f, 0.55f, 0.8f}, 0.55f, 0.95f, 0.25f, {0.32f, 0.36f, 0.5f}},
      {"storm", {0.24f, 0.27f, 0.31f}, {0.5f, 0.53f, 0.56f}, {0.2f, 0.22f, 0.24f}, {0.8f, 0.82f, 0.85f}, 0.8f, {0.1f, 0.9f, 0.3f}, 0.55f, 0.75f, 0.85f, {0.55f, 0.57f, 0.62f}},
      {"dawn", {0.33f, 0.43f, 0.72f}, {1.f, 0.76f, 0.6f}, {0.4f, 0.35f, 0.4f}, {1.f, 0.84f, 0.68f}, 2.6f, {0.7f, 0.18f, 0.65f}, 0.9f, 0.55f, 0.35f, {1.f, 0.86f, 0.8f}},
      {"ember", {0.16f, 0.03f, 0.03f}, {0.92f, 0.32f, 0.09f}, {0.22f, 0.05f, 0.02f}, {1.f, 0.45f, 0.12f}, 4.5f, {0.f, 0.22f, 1.f}, 0.9f, 0.5f, 0.6f, {0.45f, 0.2f, 0.14f}},
  }};
  return t;
}

}  // namespace

int presetCount() { return int(table().size()); }

SkyMaterial preset(int i) {
  const int n = presetCount();
  // C++ keeps the sign in %, hence the second wrap: -1 gives 5, and 7 gives 1.
  return table()[size_t(((i % n) + n) % n)];
}

}  // namespace skies

void Environment::applySky(const SkyMaterial& s) {
  sky = s;
  sunDirection = glm::normalize(s.sunDirection);
  sunColor = s.sunColor * s.sunIntensity;
  // Day's red: the mean of 0.22 and 0.72 is 0.47, times 0.55 plus 0.08 makes 0.34.
  ambient = glm::mix(s.top, s.horizon, 0.5f) * s.ambientIntensity + Vec3(0.08f);
  fogColor = s.horizon;
}

}  // namespace ew
