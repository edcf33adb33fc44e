/*
 * Scales down and dims one projectile look by the distance from its object to the nearest live
 * camera. start() records the sizes and opacities the emitters and materials were built with, and
 * lateUpdate() writes recorded value times factor every frame. Because it never multiplies the
 * current value, the fade can't accumulate and undoes itself as the distance grows.
 */
#include "presentation/NearViewFade.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"

namespace emberwing {

namespace {

ew::MeshRenderer* meshOf(ew::SceneObject* o) { return o ? o->get<ew::MeshRenderer>() : nullptr; }
ew::ParticleEmitter* emitterOf(ew::SceneObject* o) { return o ? o->get<ew::ParticleEmitter>() : nullptr; }

}  // namespace

float NearViewFade::nearness(float distance) {
  const float t = std::clamp((distance - kNear) / (kFar - kNear), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

void NearViewFade::start() {
  ew::SceneObject& look = object();
  if (auto* head = meshOf(&look)) kept_.headAlpha = head->material.color.w;
  if (auto* tail = meshOf(look.findChild("Tail"))) kept_.tailAlpha = tail->material.color.w;
  if (auto* halo = emitterOf(look.findChild("Halo"))) {
    kept_.haloStart = halo->startSize;
    kept_.haloEnd = halo->endSize;
    kept_.haloColor = halo->startColor;
  }
  if (auto* trail = emitterOf(&look)) {
    kept_.trailStart = trail->startSize;
    kept_.trailEnd = trail->endSize;
    kept_.trailColor = trail->startColor;
  }
}

void NearViewFade::lateUpdate() {
  ew::SceneObject& look = object();
  const ew::Vec3 at = look.transform().position();
  // With no live camera this stays infinite, nearness() clamps to 1 and the full look is kept.
  float nearest = std::numeric_limits<float>::infinity();
  engine().forEach<ew::Camera>([&](ew::Camera& c) {
    if (c.live()) nearest = std::min(nearest, glm::length(c.eyePosition() - at));
  });
  const float k = nearness(nearest);
  const float size = glm::mix(kSmallest, 1.f, k), alpha = glm::mix(kFaintest, 1.f, k);
  look.transform().setLocalScale(ew::Vec3(size));
  if (auto* head = meshOf(&look)) head->material.color.w = kept_.headAlpha * alpha;
  if (auto* tail = meshOf(look.findChild("Tail"))) tail->material.color.w = kept_.tailAlpha * alpha;
  if (auto* halo = emitterOf(look.findChild("Halo"))) {
    halo->startSize = kept_.haloStart * size;
    halo->endSize = kept_.haloEnd * size;
    halo->startColor.w = kept_.haloColor.w * alpha;
    // The end colour takes the recorded start opacity, which fits a halo built with one colour for
    // both ends.
    halo->endColor.w = kept_.haloColor.w * alpha;
  }
  if (auto* trail = emitterOf(&look)) {
    trail->startSize = kept_.trailStart * size;
    trail->endSize = kept_.trailEnd * size;
    trail->startColor.w = kept_.trailColor.w * alpha;
  }
}

}  // namespace emberwing
