// The frames round the openings in the course's walls, so a way through reads from afar: dressed
// stone blocks and a keystone on cut-stone settings (ruins), clear glowing ice on ice, rough dark
// stones elsewhere. Each lies on the wall's own faces round its opening, inside the shell that all
// carved stone keeps to (see Relief.h): never in the opening, never standing out of the wall by
// more than kReliefOutset.
#include <algorithm>
#include <string>

#include "course/CourseRelief.h"
#include "course/CourseScenery.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SurfaceTextures.h"

namespace emberwing {

using ew::Vec3;
using ew::Vec4;

namespace {

constexpr float kFrameWidth = 22.f;  // how far a frame reaches out from its opening across the face

struct Rect {
  float x0, y0, x1, y1;
  bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Rect openingOf(const WallGap& g) { return {g.x - g.width / 2, g.y - g.height / 2, g.x + g.width / 2, g.y + g.height / 2}; }

ew::Material frameLook(const CourseLayout& c) {
  const CoursePalette& p = c.environment.palette;
  ew::Material m;
  m.worldUvScale = 1.f / 200.f;
  switch (c.environment.surfaces.pieces) {
    case CourseSurface::Stone:
      m.color = {glm::mix(p.accent, Vec3(0.85f, 0.8f, 0.7f), 0.5f), 1.f};
      m.mainTexture = ew::surfaceTexture(ew::Surface::Stone);
      m.emission = p.accent * 0.08f;
      break;
    case CourseSurface::Ice:
      m.color = {0.75f, 0.92f, 1.f, 1.f};
      m.mainTexture = ew::surfaceTexture(ew::Surface::Ice);
      m.emission = {0.12f, 0.28f, 0.38f};
      break;
    default:
      m.color = {p.boulder * 0.7f, 1.f};
      m.mainTexture = ew::surfaceTexture(ew::Surface::Rock);
      m.emission = glm::mix(p.accent, Vec3(1.f, 0.8f, 0.5f), 0.5f) * 0.06f;
      break;
  }
  return m;
}

// The frames round every opening of wall `o`, as one mesh in world coordinates.
ew::MeshPtr frameMesh(const ObstacleDef& o, const CourseBounds& bounds, bool blocks, bool ice) {
  const float top = bounds.floor + o.height;
  // The wall is carved this deep at most; a frame sinks a little further into it so it never
  // floats off the carved face, and stands out of the face by most of the shell.
  const float sink = std::min(kReliefInset, 0.3f * o.thickness * 0.5f) + 1.5f, stand = kReliefOutset * 0.8f;
  std::vector<Rect> openings;
  for (const WallGap& g : o.gaps) openings.push_back(openingOf(g));
  ew::meshes::Builder b;
  const ew::MeshPtr cube = ew::meshes::box(Vec3(1.f));
  for (const Rect& gap : openings) {
    const float w = kFrameWidth;
    // The four sides, each cut into blocks; the middle block of the top is the keystone.
    const Rect sides[] = {{gap.x0 - w, gap.y0 - w, gap.x0, gap.y1 + w}, {gap.x1, gap.y0 - w, gap.x1 + w, gap.y1 + w},
                          {gap.x0, gap.y1, gap.x1, gap.y1 + w}, {gap.x0, gap.y0 - w, gap.x1, gap.y0}};
    for (int s = 0; s < 4; ++s) {
      Rect r = sides[s];
      r.x0 = std::max(r.x0, bounds.xMin);
      r.x1 = std::min(r.x1, bounds.xMax);
      r.y0 = std::max(r.y0, bounds.floor);
      r.y1 = std::min(r.y1, top);
      if (r.x1 - r.x0 < 4.f || r.y1 - r.y0 < 4.f) continue;
      const bool across = s >= 2;
      const float length = across ? r.x1 - r.x0 : r.y1 - r.y0;
      const int count = std::max(1, int(length / (blocks ? 34.f : ice ? 60.f : 45.f)));
      for (int k = 0; k < count; ++k) {
        Rect piece = r;
        const float a = float(k) / float(count), e = float(k + 1) / float(count), gapShare = blocks ? 0.06f : 0.f;
        if (across) {
          piece.x0 = glm::mix(r.x0, r.x1, a + gapShare * (e - a));
          piece.x1 = glm::mix(r.x0, r.x1, e - gapShare * (e - a));
        } else {
          piece.y0 = glm::mix(r.y0, r.y1, a + gapShare * (e - a));
          piece.y1 = glm::mix(r.y0, r.y1, e - gapShare * (e - a));
        }
        bool clear = true;
        for (const Rect& other : openings) clear &= !piece.overlaps(other);
        if (!clear) continue;
        const bool keystone = blocks && s == 2 && k == count / 2;
        // Blocks a little apart in how far they stand out, so the frame is not one moulding.
        const float out = stand * (keystone ? 1.f : (ice ? 0.75f + 0.25f * float((k + s) % 2) : 0.55f + 0.45f * float((k * 7 + s * 3) % 3) / 2.f));
        for (float side : {-1.f, 1.f}) {
          const float face = o.position.z + side * o.thickness * 0.5f;
          const float z0 = side < 0 ? face - out : face - sink * side, z1 = side < 0 ? face + sink : face + out;
          const Vec3 lo{piece.x0, piece.y0, std::min(z0, z1)}, hi{piece.x1, piece.y1, std::max(z0, z1)};
          const Vec4 tone(Vec3(keystone ? 1.1f : 0.92f + 0.08f * float((k + s) % 2)), 1.f);
          b.add(cube, (lo + hi) * 0.5f, ew::Quat(1.f, 0.f, 0.f, 0.f), hi - lo, tone);
        }
      }
    }
  }
  return b.build();
}

}  // namespace

void addGapFrames(ew::SceneObject& parent, const CourseLayout& c, CarveJobs& jobs) {
  ew::SceneObject& frames = parent.addChild("GapFrames");
  const ew::Material look = frameLook(c);
  const bool blocks = c.environment.surfaces.pieces == CourseSurface::Stone;
  const bool ice = c.environment.surfaces.pieces == CourseSurface::Ice;
  for (size_t i = 0; i < c.obstacles.size(); ++i) {
    const ObstacleDef& o = c.obstacles[i];
    if (o.shape != ObstacleShape::Wall || o.gaps.empty()) continue;
    ew::SceneObject& frame = frames.addChild("Frame" + std::to_string(i));
    jobs.emplace_back(ew::ref(frame.add<ew::MeshRenderer>(nullptr, look)), [o, bounds = c.bounds, blocks, ice] { return frameMesh(o, bounds, blocks, ice); });
  }
}

}  // namespace emberwing
