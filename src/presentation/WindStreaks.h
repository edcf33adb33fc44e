#pragma once
// Thin bright streaks that rush past the view at speed: a ring of stretched quads around the line
// of sight, drawn from the view's drawn pose. They do not show at cruise, grow with the speed band
// and stretch long and bright in a boost.
//
// Scene configures: a root object of the race scene, made after the chase camera so it places
// the streaks after the camera guard placed the view; `view` is the chase camera.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace ew {
class Camera;
class MeshRenderer;
}

namespace emberwing {

class WindStreaks : public ew::Component {
 public:
  ew::Ref<ew::Camera> view;
  int count = 28;

  // 0 at cruise, up to 1 in a boost: how strongly the streaks show this frame.
  float strength() const { return strength_; }

  void onCreate() override;
  void lateUpdate() override;

 private:
  struct Streak {
    ew::SceneObject* object = nullptr;  // a child of this object
    ew::MeshRenderer* renderer = nullptr;
    ew::Vec2 around{0.f};  // place across the line of sight, view units
    float depth = 0.f;     // ahead of the eye
  };
  float wantedStrength() const;
  void respawn(Streak& s, bool anywhere);
  float random01();

  std::vector<Streak> streaks_;
  float strength_ = 0.f;
  uint32_t rng_ = 0x2545f491u;
};

}  // namespace emberwing
