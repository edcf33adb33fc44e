#pragma once
// The fireball aimed at the player: it hangs where it was launched until the player's dragon
// ("players") comes within 500, then closes in by 30 units a frame. It passes through everything
// and burns out after 4 s.
//
// Scene configures: the template carries a trigger collider and the tag "firebullet".
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace emberwing {

class fireforwardplayer : public ew::Component {
 public:
  static constexpr float kHomingRange = 500.f;
  static constexpr float kHomingStep = 30.f;
  static constexpr float kLifetime = 4.f;

  float distanceBetweenObjects = 0.f;
  ew::Ref<ew::SceneObject> playerzz;  // the "players" target

  void diss();

  void start() override;
  void update() override;
};

}  // namespace emberwing
