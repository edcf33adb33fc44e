/*
 * Turns a fireball's touch into a cue, a timed fire effect and a change of path speed, with
 * onetimed shutting out repeats until firefalse() runs.
 */
#include "race/oppoenemy.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "race/RaceCues.h"
#include "state/Names.h"

namespace emberwing {

void oppoenemy::start() { onetimed = false; }

void oppoenemy::onTriggerEnter(ew::SceneObject& other) {
  if (!other.compareTag(tag::firebullet) || onetimed) return;
  onetimed = true;
  RaceCues::raise(engine(), RaceCue::FireballHitsRival);
  if (ew::SceneObject* fx = explosionfire.get()) fx->setActive(true);
  invoke(&oppoenemy::firefalse, kShowFor);
  // At 200 a hit leaves 50 and the later return makes 100; at 199 nothing is taken, but the return
  // still comes.
  if (platform::PathMover* m = mover.get(); m && m->speed >= kSlowFrom) m->speed -= kSlowBy;
  invoke(&oppoenemy::activatee, kRecoverAfter);
}

void oppoenemy::firefalse() {
  if (ew::SceneObject* fx = explosionfire.get()) fx->setActive(false);
  onetimed = false;
}

void oppoenemy::activatee() {
  if (platform::PathMover* m = mover.get()) m->speed += kGiveBack;
}

}  // namespace emberwing
