#include "presentation/WindStreaks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "flight/FlightSystem.h"
#include "flight/FlightView.h"

namespace emberwing {

using ew::Vec3;

namespace {

constexpr float kNear = 3.f, kFar = 45.f;        // depth band the streaks live in
constexpr float kInner = 2.5f, kOuter = 9.f;     // kept off the middle of the view, where the dragon is
constexpr float kRushSpeed = 160.f;              // units per second they fly past at full strength

const ew::MeshPtr& streakMesh() {
  static const ew::MeshPtr m = ew::meshes::box({0.035f, 0.035f, 1.f});
  return m;
}

}  // namespace

// Xorshift step: the state must not be zero, or it would stay zero. The low 24 bits over 2^24 give
// a value from 0 up to, but not including, 1.
float WindStreaks::random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ & 0xffffff) / float(0x1000000);
}

void WindStreaks::onCreate() {
  ew::Material m;
  m.unlit = true;
  m.fog = false;
  m.color = {1.f, 1.f, 1.f, 0.f};
  for (int i = 0; i < count; ++i) {
    Streak s;
    s.object = &object().addChild("Streak" + std::to_string(i));
    s.renderer = &s.object->add<ew::MeshRenderer>(streakMesh(), m);
    // Scattered over the whole depth band, so the first streaks do not arrive as one wave.
    respawn(s, true);
    streaks_.push_back(s);
  }
}

void WindStreaks::respawn(Streak& s, bool anywhere) {
  const float angle = random01() * 6.2831853f;
  // The square root favours the outer radii: a draw of 0.25 gives 2.5 + 6.5 * 0.5 = 5.75.
  const float r = kInner + (kOuter - kInner) * std::sqrt(random01());
  s.around = {std::cos(angle) * r, std::sin(angle) * r * 0.6f};
  s.depth = anywhere ? kNear + (kFar - kNear) * random01() : kFar - random01() * 5.f;
}

float WindStreaks::wantedStrength() const {
  const ew::Camera* cam = view.get();
  const FlightView* chase = cam ? cam->object().get<FlightView>() : nullptr;
  const ew::SceneObject* dragon = chase ? chase->Target.get() : nullptr;
  const FlightSystem* flight = dragon ? dragon->get<FlightSystem>() : nullptr;
  if (!flight || !flight->live()) return 0.f;
  if (flight->Boost) return 1.f;
  // A speed of 410 gives 210 / 700 = 0.3; the cap is reached at 585, which keeps unboosted flight
  // well below a boost's 1.
  return std::clamp((flight->Speed - 200.f) / 700.f, 0.f, 0.55f);  // bands 2 to 4 show a little wind
}

void WindStreaks::lateUpdate() {
  const ew::Camera* cam = view.get();
  if (!cam) return;
  const float dt = time().unscaledDeltaTime;
  strength_ += (wantedStrength() - strength_) * (1.f - std::exp(-3.f * dt));
  const Vec3 eye = cam->eyePosition();
  const ew::Quat rot = cam->eyeRotation();
  const float length = 1.5f + 7.f * strength_;
  // The streaks hang under this object: its world-to-local mapping is found once for all of them
  // (what setting each one's world pose would work out again for every streak).
  const ew::Transform& own = object().transform();
  const ew::Mat4 toLocal = own.worldToLocal();
  const ew::Quat localRot = glm::inverse(own.rotation()) * rot;
  for (Streak& s : streaks_) {
    s.depth -= kRushSpeed * (0.3f + strength_) * dt;
    if (s.depth < kNear) respawn(s, false);
    const Vec3 local{s.around.x, s.around.y, s.depth};
    ew::Transform& placed = s.object->transform();
    placed.setLocalPosition(Vec3(toLocal * ew::Vec4(eye + rot * local, 1.f)));
    placed.setLocalRotation(localRot);
    placed.setLocalScale({1.f, 1.f, length});
    // Faint where they are born and where they leave, brightest in between.
    const float t = (s.depth - kNear) / (kFar - kNear);
    const float fade = std::clamp(std::min(t * 4.f, (1.f - t) * 3.f), 0.f, 1.f);
    s.renderer->material.color.w = 0.45f * strength_ * fade;
    s.renderer->setEnabled(strength_ > 0.02f);
  }
}

}  // namespace emberwing
