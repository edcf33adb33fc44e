#include "race/DistanceMeasuring.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace emberwing {

float DistanceMeasuring::measure() const {
  return glm::length(Dest->transform().position() - object().transform().position());
}

void DistanceMeasuring::start() {
  Dest = ew::ref(engine().findWithTag(tag::Lcom));
  if (Dest) {
    distance = measure();
    if (ew::Slider* s = Dmeter.get()) s->maxValue = distance;
  }
  rigid = ew::ref(object().get<ew::RigidBody>());
}

void DistanceMeasuring::refresh() {
  if (!Dest) return;
  distance = measure();
  if (ew::Slider* s = Dmeter.get()) s->setValue(distance);
}

void DistanceMeasuring::fixedUpdate() {
  if (!Dest) return;
  refresh();
  if (const ew::RigidBody* body = rigid.get())
    if (ew::Text* t = Speed.get()) t->text = std::to_string(long(std::floor(glm::length(body->velocity()))));
}

}  // namespace emberwing
