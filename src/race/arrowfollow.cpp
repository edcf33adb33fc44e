/*
 * Turns its object toward the held target each frame, and searches by tag whenever that reference
 * is empty.
 */
#include "race/arrowfollow.h"

#include "engine/core/Engine.h"
#include "state/Names.h"

namespace emberwing {

void arrowfollow::update() {
  if (const ew::SceneObject* target = arrow.get()) {
    object().transform().lookAt(target->transform().position());
    return;
  }
  arrow = ew::ref(engine().findWithTag(tag::Lcom));
}

}  // namespace emberwing
