#pragma once
// Ember brackets around the AI dragons in view, so that a dragon a kilometre off is more than a
// speck; one that is out of view shows as a pip on the screen's edge on its side. Drawn only
// while the combat HUD is in play.
//
// Scene configures: View (the camera the player sees through), Waves (whose dragons to mark),
// Hud.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace ew {
class Camera;
class Gui;
}  // namespace ew

namespace emberwing {

class ArenaWaves;
class GameUI;

class EnemyMarkers : public ew::Component {
 public:
  ew::Ref<ew::Camera> View;
  ew::Ref<ArenaWaves> Waves;
  ew::Ref<GameUI> Hud;
  ew::Vec4 Color{1.f, 0.45f, 0.15f, 0.9f};

  void onGui() override;

 private:
  void mark(ew::Gui& gui, const ew::Camera& view, const ew::Vec3& at, ew::Vec2 screen) const;
};

}  // namespace emberwing
