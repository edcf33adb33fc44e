/*
 * Projects each active flying dragon onto the screen and marks it with thin boxes: four corner
 * brackets when it is in view, a single pip near the edge otherwise. onGui settles whether to draw
 * at all, and mark picks the shape for one dragon.
 */
#include "hud/EnemyMarkers.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Gui.h"
#include "hud/GameUI.h"
#include "arena/ArenaWaves.h"

namespace emberwing {

namespace {
constexpr float kEdgeMargin = 24.f;
constexpr float kPip = 14.f;
constexpr float kThick = 2.f;
}  // namespace

void EnemyMarkers::onGui() {
  const ew::Camera* view = View.get();
  const ArenaWaves* waves = Waves.get();
  const GameUI* hud = Hud.get();
  ew::Gui* gui = ew::Gui::of(engine());
  if (!view || !waves || !gui || (hud && hud->Mode != GameUI::kPlay)) return;
  const ew::Vec2 screen = gui->screenSize();
  for (const ew::Ref<ew::SceneObject>& d : waves->flying())
    if (const ew::SceneObject* dragon = d.get(); dragon && dragon->activeInHierarchy())
      mark(*gui, *view, dragon->transform().position(), screen);
}

void EnemyMarkers::mark(ew::Gui& gui, const ew::Camera& view, const ew::Vec3& at, ew::Vec2 screen) const {
  const ew::Vec3 s = view.worldToScreenPoint(at, screen);
  const ew::Vec2 p{s.x, s.y};
  const bool inView = s.z > 0.f && p.x >= 0.f && p.y >= 0.f && p.x <= screen.x && p.y <= screen.y;
  if (!inView) {  // a pip on the edge, toward the dragon (mirrored when it is behind)
    const ew::Vec2 c = screen * 0.5f;
    ew::Vec2 dir = (p - c) * (s.z > 0.f ? 1.f : -1.f);
    // A dragon projected onto the screen centre gives no direction, so a fixed one stands in.
    if (glm::length(dir) < 1e-3f) dir = {0.f, 1.f};
    const ew::Vec2 half = c - ew::Vec2(kEdgeMargin);
    // The smaller ratio is the border reached first. On an 800 x 600 screen half is (376, 276); a
    // dir of (752, 100) gives k = 0.5 and a pip centred at (776, 350).
    const float k = std::min(half.x / std::max(std::abs(dir.x), 1e-3f), half.y / std::max(std::abs(dir.y), 1e-3f));
    const ew::Vec2 e = c + dir * k;
    gui.box({e.x - kPip / 2, e.y - kPip / 2, kPip, kPip}, Color);
    return;
  }
  // Four corners, the bracket shrinking with distance down to a readable size.
  const float r = std::clamp(9000.f / std::max(s.z, 1.f), 12.f, 60.f);
  // An s.z of 300 gives r = 30 and arms of 13.5; r stays at 60 below 150 and at 12 beyond 750.
  const float arm = r * 0.45f;
  for (const float sx : {-1.f, 1.f})
    for (const float sy : {-1.f, 1.f}) {
      const ew::Vec2 corner{p.x + sx * r, p.y + sy * r};
      gui.box({sx < 0 ? corner.x : corner.x - arm, corner.y - kThick / 2, arm, kThick}, Color);
      gui.box({corner.x - kThick / 2, sy < 0 ? corner.y : corner.y - arm, kThick, arm}, Color);
    }
}

}  // namespace emberwing
