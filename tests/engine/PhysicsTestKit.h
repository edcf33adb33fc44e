#pragma once
// Small scene-building helpers for the physics tests.
#include <string>
#include <vector>

#include "TestComponents.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace ew::test {

// Writes "self:kind:other" for every contact and trigger event it hears.
class EventLog : public Component {
 public:
  explicit EventLog(std::vector<std::string>* journal) : journal_(journal) {}
  void onCollisionBegin(SceneObject& other) override { note("begin", other); }
  void onTriggerEnter(SceneObject& other) override { note("enter", other); }
  void onTriggerExit(SceneObject& other) override { note("exit", other); }
  void note(const char* kind, SceneObject& other) { journal_->push_back(object().name() + ":" + kind + ":" + other.name()); }

 private:
  std::vector<std::string>* journal_;
};

// Moves its object by `step` every frame.
class Slider : public Component {
 public:
  explicit Slider(Vec3 step) : step_(step) {}
  void update() override { object().transform().translate(step_); }

 private:
  Vec3 step_;
};

inline BoxCollider& addBox(SceneObject& o, Vec3 size = Vec3(1.f), bool trigger = false) {
  auto& b = o.add<BoxCollider>();
  b.size = size;
  b.isTrigger = trigger;
  return b;
}

inline RigidBody& addBody(SceneObject& o, bool kinematic = false, bool gravity = false) {
  auto& rb = o.add<RigidBody>();
  rb.isKinematic = kinematic;
  rb.useGravity = gravity;
  return rb;
}

// Engine with a physics world; the journal outlives both.
struct PhysicsScene {
  std::vector<std::string> journal;
  Engine engine;
  PhysicsWorld physics{engine};

  SceneObject& object(const std::string& name, Vec3 pos) {
    SceneObject& o = engine.create(name);
    o.transform().setPosition(pos);
    o.add<EventLog>(&journal);
    return o;
  }
  int events(const std::string& entry) const { return count(journal, entry); }
  // Runs frames until `steps` fixed steps have run (frames of 1/60 s, steps of 0.02 s).
  void steps(int n) {
    const double target = engine.time().time + n * 0.02 - 1e-6;
    while (engine.time().time < target) engine.runFrame();
  }
};

}  // namespace ew::test
