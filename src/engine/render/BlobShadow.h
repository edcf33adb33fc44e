#pragma once
// A soft round shadow on the ground under its object: a dark disc that lies at `groundHeight`,
// straight below, and grows fainter and wider as the object climbs. It reads an object's height and
// place at a glance where a shadow map would cost more than the frame has.
//
// Scene configures: groundHeight (the floor below), radius (at the ground), fadeHeight.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {

class SceneObject;
class MeshRenderer;

class BlobShadow : public Component {
 public:
  float groundHeight = 0.f;
  float radius = 9.f;
  float fadeHeight = 600.f;  // above this height over the ground nothing is drawn
  float darkness = 0.55f;    // alpha right at the ground

  void onCreate() override;
  void onDisable() override;  // hides the disc while its object is away
  void onDestroy() override;
  void lateUpdate() override;
  // The disc's alpha and radius for an object `height` above the ground.
  float alphaAt(float height) const;
  float radiusAt(float height) const;

 private:
  Ref<SceneObject> disc_;
  Ref<MeshRenderer> renderer_;
};

}  // namespace ew
