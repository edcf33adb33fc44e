/*
 * Assembles a dragon on an object the caller already holds, and so returns the model and not that
 * object.
 */
#include "scenes/common/DragonBody.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/BlobShadow.h"
#include "platform/kit/DamageManager.h"
#include "platform/kit/WeaponController.h"
#include "presentation/DragonModel.h"

namespace emberwing {

ew::SceneObject& buildDragonBody(ew::SceneObject& d, int number, const std::string& hitBoxTag) {
  ew::SceneObject& model = buildDragonModel(d, number);
  ew::SceneObject& hit = d.addChild(kDragonHitBox);
  // The tag goes on the child that carries the collider, not on d, so code that tests it must look
  // at the hit box.
  hit.setTag(hitBoxTag);
  auto& capsule = hit.add<ew::CapsuleCollider>();
  capsule.radius = 1.6f;
  capsule.height = 8.f;
  capsule.direction = 2;
  capsule.center = {0.f, 0.f, 0.5f};

  auto& body = d.add<ew::RigidBody>();
  body.useGravity = false;  // the flight model sets the velocity every step
  body.freezeRotation = true;
  d.add<ew::AudioSource>();
  d.add<ew::BlobShadow>();  // on the floor (height 0)
  d.add<platform::DamageManager>();
  d.add<platform::WeaponController>();
  return model;
}

}  // namespace emberwing
