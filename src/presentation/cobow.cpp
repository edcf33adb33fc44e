/*
 * Looks up the animator once in start, then writes its parameter on each update while the
 * reference still resolves.
 */
#include "presentation/cobow.h"

#include "engine/core/SceneObject.h"

namespace emberwing {

void cobow::start() { anim = ew::ref(object().get<ew::Animator>()); }

void cobow::update() {
  if (ew::Animator* a = anim.get()) a->setFloat("Speed", 1.f);
}

}  // namespace emberwing
