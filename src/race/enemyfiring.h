#pragma once
// A timed launcher: 4 s after it starts, and every 4 s after that, it spawns its projectile at
// its launch point, with the point's rotation.
//
// Scene configures: projectile, point.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace emberwing {

class enemyfiring : public ew::Component {
 public:
  static constexpr float kInterval = 4.f;

  ew::Template projectile;
  ew::Ref<ew::SceneObject> point;

  void stayfired();

  void start() override;
};

}  // namespace emberwing
