// The dragon model's neck and tail follow the turn and settle when the flight straightens; the
// tail lifts and dips with the wing beat.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "presentation/DragonModel.h"
#include "presentation/DragonSway.h"

namespace emberwing {
namespace {

using ew::Vec3;

struct Rig {
  ew::Engine engine{std::make_unique<ew::FixedClock>(1.0 / 60.0)};
  ew::SceneObject* holder = nullptr;
  ew::SceneObject* model = nullptr;
  Rig() {
    engine.openEmptyScene();
    holder = &engine.create("Dragon");
    model = &buildDragonModel(*holder, 2);
    engine.runFrame();
  }
  ew::SceneObject& part(const char* name) const {
    ew::SceneObject* body = model->findChild(kDragonBodyPart);
    if (std::string(name) == kDragonTailTipPart) return *body->findChild(kDragonTailPart)->findChild(name);
    return *body->findChild(name);
  }
  // Where the part's forward axis points, seen from above, in degrees (positive toward +x).
  float yawOf(const char* name) const {
    const Vec3 f = part(name).transform().localRotation() * ew::kForward;
    return glm::degrees(std::atan2(f.x, f.z));
  }
  float pitchUpOf(const char* name) const {  // of the part's -z (the tail's way), up positive
    const Vec3 back = part(name).transform().localRotation() * -ew::kForward;
    return glm::degrees(std::asin(back.y));
  }
  void turn(float degreesPerFrame, int frames) {
    for (int i = 0; i < frames; ++i) {
      holder->transform().setRotation(holder->transform().rotation() * ew::euler(0.f, degreesPerFrame, 0.f));
      engine.runFrame();
    }
  }
};

TEST(DragonSway, TheHeadTurnsIntoTheTurnTheTailSwingsOutAndBothSettleWhenStraight) {
  for (float perFrame : {1.f, -1.f}) {  // 60 degrees a second either way
    Rig r;
    r.turn(perFrame, 60);
    const float side = perFrame > 0.f ? 1.f : -1.f;
    EXPECT_GT(r.yawOf(kDragonNeckPart) * side, 8.f) << perFrame;
    EXPECT_LE(std::abs(r.yawOf(kDragonNeckPart)), DragonSway::kMaxNeckYaw + 0.01f);
    EXPECT_LT(r.yawOf(kDragonTailPart) * side, -8.f) << perFrame;
    EXPECT_LT(r.yawOf(kDragonTailTipPart) * side, -4.f) << perFrame;
    r.turn(0.f, 120);
    EXPECT_LT(std::abs(r.yawOf(kDragonNeckPart)), 1.f) << perFrame;
    EXPECT_LT(std::abs(r.yawOf(kDragonTailPart)), 1.f) << perFrame;
  }
}

TEST(DragonSway, TheTailRidesUpWithTheWingsOnEveryBeat) {
  Rig r;
  auto* anim = r.model->get<ew::Animator>();
  ASSERT_NE(anim, nullptr);
  float up = 0.f, down = 0.f;
  for (int i = 0; i < 120; ++i) {
    r.engine.runFrame();
    const float t = anim->normalizedTime(), pitch = r.pitchUpOf(kDragonTailPart);
    if (t < 0.08f || t > 0.92f) up = std::max(up, pitch);  // wings at the top of the beat
    if (std::abs(t - 0.5f) < 0.08f) down = std::min(down, pitch);
  }
  EXPECT_GT(up, DragonSway::kBeatLift * 0.8f);
  EXPECT_LT(down, -DragonSway::kBeatLift * 0.8f);
}

}  // namespace
}  // namespace emberwing
