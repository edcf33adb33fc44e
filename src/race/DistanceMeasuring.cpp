/*
 * Turns a racer's distance to the finish into a slider value and a shared figure in gameState.
 * start() finds the finish once and sets the scale; without a finish the meter stays idle.
 */
#include "race/DistanceMeasuring.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace emberwing {

// Dest must be set: start() and refresh() check it first.
float DistanceMeasuring::measure() const {
  return glm::length(Dest->transform().position() - object().transform().position());
}

void DistanceMeasuring::start() {
  Dest = ew::ref(engine().findWithTag(tag::Lcom));
  if (Dest) {
    gameState.DistanceMeasuring.distance = measure();
    if (ew::Slider* s = Dmeter.get()) s->maxValue = gameState.DistanceMeasuring.distance;
  }
  rigid = ew::ref(object().get<ew::RigidBody>());
}

void DistanceMeasuring::refresh() {
  if (!Dest) return;
  gameState.DistanceMeasuring.distance = measure();
  if (ew::Slider* s = Dmeter.get()) s->setValue(gameState.DistanceMeasuring.distance);
}

void DistanceMeasuring::fixedUpdate() {
  if (!Dest) return;
  refresh();
  // Rounded down: a velocity of (30, 40, 5) is 50.25 long and shows 50.
  if (const ew::RigidBody* body = rigid.get())
    if (ew::Text* t = Speed.get()) t->text = std::to_string(long(std::floor(glm::length(body->velocity()))));
}

}  // namespace emberwing
