/*
 * configure() builds the emitter switched off and adds this component beside it; update() then
 * sets emission each frame from the flight model found up the tree, with no model counting as no
 * boost.
 */
#include "presentation/BoostTrail.h"

#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEmitter.h"
#include "flight/FlightSystem.h"

namespace emberwing {

void BoostTrail::configure(ew::SceneObject& at) {
  auto& e = at.add<ew::ParticleEmitter>();
  e.emitting = false;
  // Carried along with the dragon (a boost outruns anything left behind), streaming back from it.
  e.worldSpace = false;
  e.rate = 90.f;
  e.lifetime = 0.5f;
  e.speed = 30.f;
  e.spreadAngle = 3.f;
  e.direction = {0.f, 0.f, -1.f};
  e.shapeRadius = 0.1f;
  e.startSize = 0.7f;
  e.endSize = 0.15f;
  e.drag = 1.f;
  e.startColor = {1.f, 0.6f, 0.2f, 0.7f};
  e.endColor = {1.f, 0.15f, 0.05f, 0.f};
  // 90 particles a second living 0.5 seconds means about 45 alive, well under this cap.
  e.maxParticles = 120;
  at.add<BoostTrail>();
}

void BoostTrail::update() {
  auto* e = object().get<ew::ParticleEmitter>();
  if (!e) return;
  const FlightSystem* flight = object().getInParent<FlightSystem>();
  e->emitting = flight && flight->live() && flight->Boost;
}

}  // namespace emberwing
