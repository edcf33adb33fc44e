/*
 * Runs the hull's cycle of hit, throw-back and recovery, and reports level failure or completion
 * through gameState and FlagsRaised. A solid hit in onCollisionBegin turns off controls and
 * physics and sets drag; the next update turns drag into slow motion and schedules ChangePosition,
 * which in turn schedules enablecontrol. Each step hands back part of what the hit took away, so
 * the order matters. Triggers take a separate path guarded by onetime.
 */
#include "flight/GameBehaviour.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/physics/RigidBody.h"
#include "flight/FlightSystem.h"
#include "flight/PlayerController.h"
#include "platform/kit/PlayerManager.h"
#include "race/RaceOutcome.h"
#include "race/RaceCues.h"
#include "state/GameState.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

namespace {
// An index past the end or an empty reference is skipped, so a scene may supply fewer than two
// view objects.
void setShown(const std::vector<ew::Ref<ew::SceneObject>>& objs, size_t i, bool on) {
  if (i < objs.size())
    if (ew::SceneObject* o = objs[i].get()) o->setActive(on);
}
}  // namespace

void GameBehaviour::start() { onetime = false; }

void GameBehaviour::update() {
  viewToggle();
  if (ew::Slider* bar = Health.get()) bar->setValue(float(gameState.GameBehaviour.playerhealth));
  // Testing for zero or less matters because damage comes in steps of 6: health of 4 drops to -2
  // and never equals 0.
  if (gameState.GameBehaviour.playerhealth <= 0) {
    FailNote::raise(FailCause::HealthOut);
    gameState.GameBehaviour.Lfail = FlagsRaised::Lfail = true;
    playFailSound();
  }
  if (drag) {
    drag = false;
    engine().setTimeScale(0.5f);
    // Scales the 0.5 just set by the frame time: with a deltaTime of 1/60 the result is 0.5 x 15 /
    // 60 = 0.125.
    engine().setTimeScale(time().timeScale * 15.f * time().deltaTime);
    invoke(&GameBehaviour::ChangePosition, 0.5f);
  }
}

// Consumes the request left under the preference key. Writing 10 marks it as handled, since values
// other than 0 and 1 leave the views alone until the next press.
void GameBehaviour::viewToggle() {
  const int request = prefInt(engine(), prefkey::enemyactivez);
  if (request == 0) {
    setShown(camerbtn, 0, true);
    setShown(camerbtn, 1, false);
    setPrefInt(engine(), prefkey::enemyactivez, 10);
  } else if (request == 1) {
    setPrefInt(engine(), prefkey::enemyactivez, 10);
    setShown(camerbtn, 0, false);
    setShown(camerbtn, 1, true);
  }
}

void GameBehaviour::onCollisionBegin(ew::SceneObject& other) {
  if (!other.compareTag(tag::Hurdles)) return;
  // Starts from normal speed even if the contact comes during slow motion; update slows time again
  // through drag.
  engine().setTimeScale(1.f);
  gameState.GameBehaviour.playerhealth -= kObstacleDamage;
  RaceCues::raise(engine(), RaceCue::ObstacleImpact);
  if (whattospawn)
    if (ew::SceneObject* at = spawnlocation.get()) engine().spawn(whattospawn, at->transform().position(), ew::Quat(1.f, 0.f, 0.f, 0.f));
  setModelAnimator(true);
  object().transform().translate({0.f, kLift, 0.f});
  setControls(false);
  if (ew::RigidBody* b = body()) {
    // Without gravity and kinematic, the body hangs at the lifted spot until ChangePosition moves
    // it.
    b->useGravity = false;
    b->isKinematic = true;
  }
  gameState.GameBehaviour.hit = FlagsRaised::hit = true;
  drag = true;
}

void GameBehaviour::ChangePosition() {
  setModelAnimator(true);
  ew::Transform& t = object().transform();
  const ew::Vec3 back = t.position() - ew::Vec3(0.f, 0.f, kThrowBack);
  t.setPosition(recoverySpot ? recoverySpot(back) : back);
  t.setRotation(ew::Quat(1.f, 0.f, 0.f, 0.f));
  invoke(&GameBehaviour::enablecontrol, 0.7f);
  engine().setTimeScale(1.f);
  // Gravity stays off until enablecontrol, so the dragon does not sink while nobody can steer it.
  if (ew::RigidBody* b = body()) b->isKinematic = false;
  drag = false;
}

void GameBehaviour::enablecontrol() {
  engine().setTimeScale(1.f);
  setControls(true);
  if (ew::RigidBody* b = body()) b->useGravity = true;
  setModelAnimator(false);
}

void GameBehaviour::onTriggerEnter(ew::SceneObject& other) {
  // The finish test below shares onetime, so a fail blocks a later completion and the reverse;
  // start clears it.
  if (other.compareTag(tag::Hurdles) && !onetime) {
    FailNote::raise(FailCause::Curtain);
    gameState.GameBehaviour.Lfail = FlagsRaised::Lfail = true;
    onetime = true;
    playFailSound();
  }
  if (other.compareTag(tag::Lcom) && !onetime) {
    onetime = true;
    ew::log("LevelComplete");
    gameState.GameBehaviour.Lcom = FlagsRaised::Lcom = true;
    if (finished) finished();
  }
  if (other.compareTag(tag::Cam)) {
    if (ew::SceneObject* c = Camera.get()) c->setActive(true);
    engine().setTimeScale(0.5f);
  }
}

void GameBehaviour::onTriggerExit(ew::SceneObject& other) {
  if (!other.compareTag(tag::Cam)) return;
  if (ew::SceneObject* c = Camera.get()) c->setActive(false);
  engine().setTimeScale(1.f);
}

void GameBehaviour::setControls(bool on) {
  if (auto* f = object().getInParent<FlightSystem>()) f->setEnabled(on);
  if (auto* p = object().getInParent<PlayerController>()) p->setEnabled(on);
  if (auto* m = object().getInParent<platform::PlayerManager>()) m->setEnabled(on);
}

void GameBehaviour::setModelAnimator(bool on) {
  if (ew::SceneObject* mesh = DragoMesh.get())
    if (auto* a = mesh->getInChildren<ew::Animator>()) a->setEnabled(on);
}

// Looked up on each call and null when no body is found, so callers test the result.
ew::RigidBody* GameBehaviour::body() const { return object().getInParent<ew::RigidBody>(); }

void GameBehaviour::playFailSound() {
  if (auto* source = object().get<ew::AudioSource>(); source && Btn) source->playOneShot(Btn);
}

}  // namespace emberwing
