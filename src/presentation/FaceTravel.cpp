#include "presentation/FaceTravel.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"

namespace emberwing {

namespace {
// Below this step a frame says nothing about the heading (a fireball waiting to arm hangs still).
constexpr float kMinStep = 1e-3f;
}  // namespace

void FaceTravel::start() { last_ = object().transform().position(); }

void FaceTravel::lateUpdate() {
  const ew::Vec3 at = object().transform().position();
  const ew::Vec3 step = at - last_;
  last_ = at;
  const float len = glm::length(step);
  if (len > kMinStep) heading_ = step / len;
  // A trail only while it flies: one hanging still would pile its sprites into a glaring blob.
  if (auto* trail = object().get<ew::ParticleEmitter>()) trail->emitting = len > kMinStep;
  roll_ = std::fmod(roll_ + rollDegreesPerSecond * time().deltaTime, 360.f);
  object().transform().setRotation(ew::lookRotation(heading_, std::fabs(heading_.y) > 0.95f ? ew::kForward : ew::kUp) *
                          ew::euler(0.f, 0.f, roll_));
}

}  // namespace emberwing
