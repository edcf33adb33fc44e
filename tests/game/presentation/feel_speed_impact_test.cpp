// Speed and impact as the player feels them: the view widens with the speed band and wide in a
// boost, wind streaks and the boost trail come and go with it, a hit flashes red and shakes the
// view for a moment, and the model banks into turns without moving the dragon's body.
#include <algorithm>

#include "app/autopilot/Autopilot.h"
#include "course/CourseKeeper.h"
#include "game/e2e_harness.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Image.h"
#include "presentation/CameraGuard.h"
#include "presentation/HitFeedback.h"
#include "presentation/ModelBank.h"
#include "presentation/WindStreaks.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/common/RaceFeel.h"
#include "presentation/HitSpark.h"

namespace emberwing {
namespace {

using ew::Vec3;
using test::HeadlessGame;

class RaceFeel : public HeadlessGame {
 protected:
  // Level 1 under way. With `piloted` the autopilot steers clear of the course (the test holds the
  // speed-up control and boosts itself); without, the dragon flies straight on.
  void fly(bool piloted) {
    if (piloted) {
      Autopilot::Options calm;
      calm.speedUp = calm.boost = calm.fire = false;
      calm.calibrateAfterFrames = 10;
      extra = std::make_unique<Autopilot>(*engine, calm);
    }
    openGamePlay(1);
    if (piloted) ASSERT_TRUE(runUntil([&] { return static_cast<Autopilot*>(extra.get())->calibrated(); }, 60));
    else calibrate();
    engine->runFrames(120);  // the start's speed kick has passed
  }
  ew::Camera* camera() const { return engine->activeScene()->find(kGameCamera)->get<ew::Camera>(); }
  float fov() const { return camera()->fieldOfView; }
  size_t trailParticles() const {
    size_t n = 0;
    for (const auto& c : dragon()->children())
      if (c->name() == kBoostTrail) n += c->get<ew::ParticleEmitter>()->aliveCount();
    return n;
  }
  float wind() const { return engine->findFirst<WindStreaks>()->strength(); }
};

TEST_F(RaceFeel, TheViewWidensWithTheSpeedBandsAndTheBoostAndSettlesBack) {
  fly(true);
  const float rest = fov();
  EXPECT_NEAR(rest, 60.f, 1.f);
  EXPECT_EQ(trailParticles(), 0u);
  EXPECT_LT(wind(), 0.05f);

  // Climbing through the bands: each one opens the view further.
  gameState.racebtnSpeedup.is_Touched = true;
  float last = fov();
  for (int i = 0; i < 150; ++i) {
    engine->runFrame();
    EXPECT_GE(fov(), last - 1e-3f) << "frame " << i;
    last = fov();
  }
  EXPECT_GT(fov(), rest + 10.f);
  EXPECT_GT(wind(), 0.3f);
  gameState.racebtnSpeedup.is_Touched = false;
  engine->runFrames(150);
  EXPECT_LT(fov(), rest + 1.f) << "back at cruise the view settles";

  flight()->boostme();
  ASSERT_TRUE(flight()->Boost);
  engine->runFrames(90);
  EXPECT_GT(fov(), rest + 14.f);
  EXPECT_GT(wind(), 0.9f);
  EXPECT_GT(trailParticles(), 20u);
  ASSERT_TRUE(runUntil([&] { return !flight()->Boost; }, 200));
  engine->runFrames(180);
  EXPECT_LT(fov(), rest + 1.f) << "after the boost the view settles";
  EXPECT_LT(wind(), 0.05f);
  EXPECT_EQ(trailParticles(), 0u);
}

TEST_F(RaceFeel, AHitFlashesRedAndShakesTheViewAndBothDieOut) {
  fly(false);
  auto* feedback = engine->findFirst<HitFeedback>();
  auto* guard = engine->findFirst<CameraGuard>();
  ew::Image* flash = engine->activeScene()->find(kHitFlash)->get<ew::Image>();
  EXPECT_EQ(flash->color.w, 0.f);
  EXPECT_EQ(guard->shakeLevel(), 0.f);

  // Head straight for the nearest pillar ahead.
  const Vec3 at = dragon()->transform().position();
  const SolidPrimitive* pillar = nullptr;
  for (const SolidPrimitive& s : engine->findFirst<CourseKeeper>()->solids())
    if (s.kind == SolidPrimitive::Kind::Cylinder && s.obstacle >= 0 && s.center.z > at.z && (!pillar || s.center.z < pillar->center.z)) pillar = &s;
  ASSERT_NE(pillar, nullptr);
  dragon()->transform().setPositionAndRotation({pillar->center.x, at.y, pillar->center.z - pillar->radius() - 40.f}, ew::Quat(1.f, 0.f, 0.f, 0.f));
  const int health = gameState.GameBehaviour.playerhealth;
  ASSERT_TRUE(runUntil([&] { return gameState.GameBehaviour.playerhealth < health; }, 60)) << "the dragon never struck the pillar";

  EXPECT_GT(feedback->flashLevel(), 0.8f);
  EXPECT_GT(flash->color.w, 0.3f);
  EXPECT_GT(guard->shakeLevel(), 1.f);
  EXPECT_NE(engine->findFirst<HitSpark>(), nullptr) << "the hull's sparks";
  engine->runFrame();
  const ew::Quat drawn = camera()->eyeRotation(), chase = camera()->object().transform().rotation();
  EXPECT_LT(std::abs(glm::dot(drawn, chase)), 0.99999f) << "the shake turns the drawn view";

  engine->runFrames(45);  // under a second of real time, deep in the slow motion
  EXPECT_EQ(flash->color.w, 0.f);
  EXPECT_EQ(guard->shakeLevel(), 0.f);
}

TEST_F(RaceFeel, TheModelBanksIntoATurnAndLevelsOutWhileTheBodyStaysPut) {
  fly(false);
  ew::SceneObject* model = dragon()->findChild("Model");
  auto* bank = model->get<ModelBank>();
  ew::SceneObject* hitBox = dragon()->findChild("HitBox");
  struct Turn {
    float yaw;
    float lo, hi;  // the bank after a second of it
  };
  for (const Turn& t : {Turn{2.f, -40.f, -25.f}, Turn{-2.f, 25.f, 40.f}, Turn{0.f, -1.f, 1.f}}) {
    for (int i = 0; i < 60; ++i) {
      flight()->yaw = t.yaw;
      engine->runFrame();
    }
    EXPECT_GE(bank->bank(), t.lo) << "turn rate " << t.yaw;
    EXPECT_LE(bank->bank(), t.hi) << "turn rate " << t.yaw;
    EXPECT_NEAR(model->transform().localEulerAngles().z, bank->bank() < 0.f ? 360.f + bank->bank() : bank->bank(), 0.5f);
    EXPECT_EQ(hitBox->transform().localRotation(), ew::Quat(1.f, 0.f, 0.f, 0.f)) << "the hit box does not bank";
  }
}

}  // namespace
}  // namespace emberwing
