// The physics side of the course pieces: static colliders (no rigid body above them).
#include "engine/physics/Collider.h"
#include "course/CourseBuilder.h"

namespace emberwing {

void addSolidCollider(ew::SceneObject& obj, const SolidPrimitive& s) {
  switch (s.kind) {
    case SolidPrimitive::Kind::Box: obj.add<ew::BoxCollider>().size = s.size; break;
    case SolidPrimitive::Kind::Sphere: obj.add<ew::SphereCollider>().radius = s.radius(); break;
    case SolidPrimitive::Kind::Cylinder: {
      // An upright capsule as tall as the pillar: its rounded ends sit inside the floor and the cap.
      auto& c = obj.add<ew::CapsuleCollider>();
      c.radius = s.radius();
      c.height = s.size.y;
      c.direction = 1;
      break;
    }
  }
}

void addTriggerBox(ew::SceneObject& obj, const ew::Vec3& size) {
  auto& c = obj.add<ew::BoxCollider>();
  c.size = size;
  c.isTrigger = true;
}

}  // namespace emberwing
