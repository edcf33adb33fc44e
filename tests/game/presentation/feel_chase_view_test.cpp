// The chase view as a player sees it: the dragon reads at about a quarter of the screen wide in
// level flight, and the view that is drawn never sits in rock nor loses the dragon behind it,
// whether the autopilot flies clean or a careless pilot crashes into everything.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/autopilot/Autopilot.h"
#include "course/CourseKeeper.h"
#include "game/e2e_harness.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "flight/FlightView.h"
#include "presentation/CameraGuard.h"
#include "scenes/gameplay/GamePlayScene.h"

namespace emberwing {
namespace {

using ew::Vec3;
using test::HeadlessGame;

const ew::Vec2 kScreen{1280.f, 720.f};

class ChaseView : public HeadlessGame {
 protected:
  ew::Camera* camera() const {
    ew::SceneObject* cam = engine->activeScene()->find(kGameCamera);
    return cam ? cam->get<ew::Camera>() : nullptr;
  }
  CameraGuard* guard() const { return engine->findFirst<CameraGuard>(); }
  CourseKeeper* keeper() const { return engine->findFirst<CourseKeeper>(); }

  // The dragon model's width on a 1280x720 screen, as a fraction of the screen's width.
  float dragonScreenWidth() const {
    std::vector<ew::MeshRenderer*> parts;
    dragon()->findChild("Model")->getAllInChildren(parts);
    const ew::Mat4 viewProj = camera()->viewProjection(kScreen.x / kScreen.y);
    float lo = 1e9f, hi = -1e9f;
    for (const ew::MeshRenderer* r : parts) {
      const ew::Mat4 toClip = viewProj * r->object().transform().localToWorld();
      for (const ew::Vertex& v : r->mesh->vertices) {
        const ew::Vec4 clip = toClip * ew::Vec4(v.position, 1.f);
        if (clip.w <= 1e-6f) continue;  // behind the eye
        lo = std::min(lo, clip.x / clip.w);
        hi = std::max(hi, clip.x / clip.w);
      }
    }
    return hi > lo ? (hi - lo) * 0.5f : 0.f;  // normalised device x spans 2 across the screen
  }

  bool insideSolid(const Vec3& p) const {
    const auto& all = keeper()->solids();
    return std::any_of(all.begin(), all.end(), [&](const SolidPrimitive& s) { return distanceTo(s, p) < 0.f; });
  }

  // What is wrong with the drawn view this frame, or "" when it is out of every solid and has a
  // clear line to the dragon (through faded obstacles only).
  std::string drawnViewFault() const {
    const Vec3 eye = camera()->eyePosition();
    const Vec3 at = dragon()->transform().position();
    const float len = glm::length(eye - at);
    for (const SolidPrimitive& s : keeper()->solids()) {
      if (distanceTo(s, eye) < CameraGuard::kRadius * 0.9f) return "the view sits in a solid (obstacle " + std::to_string(s.obstacle) + ")";
      if (len <= CameraGuard::kNearDragon || (s.obstacle >= 0 && guard()->isFaded(s.obstacle))) continue;
      const Vec3 dir = (at - eye) / len;
      for (float d = 0.f; d <= len - CameraGuard::kNearDragon; d += 0.5f)
        if (distanceTo(s, eye + dir * d) < 0.f) return "a solid hides the dragon (obstacle " + std::to_string(s.obstacle) + ")";
    }
    return "";
  }

  // Watches every frame from calibration for `frames`: the drawn view is checked, and the guard
  // must not touch the chase camera's own object in its late step.
  struct Watch {
    int faults = 0, pulled = 0, faded = 0, hits = 0, frames = 0, dragonInRock = 0;
    std::string first;
  };
  Watch watchFlight(int frames, const std::function<void()>& beforeFrame = {}) {
    Watch w;
    ew::SceneObject* cam = engine->activeScene()->find(kGameCamera);
    Vec3 beforeLate{0.f};
    engine->phaseObserver = [&](const char* phase) {
      if (std::string(phase) == "late") beforeLate = cam->transform().position();
      if (std::string(phase) == "gui" && cam->transform().position() != beforeLate) {
        ++w.faults;
        if (w.first.empty()) w.first = "the chase camera's own object was moved after its step";
      }
    };
    int health = gameState.GameBehaviour.playerhealth;
    for (int i = 0; i < frames && !failedPanelUp() && !finishPaid(); ++i) {
      if (beforeFrame) beforeFrame();
      engine->runFrame();
      ++w.frames;
      if (gameState.GameBehaviour.playerhealth < health) ++w.hits;
      health = gameState.GameBehaviour.playerhealth;
      if (!dragon() || !keeper()) continue;
      // A fast hit leaves the dragon hanging inside the obstacle: the view must still be outside.
      w.dragonInRock += insideSolid(dragon()->transform().position());
      w.pulled += guard()->pulledIn() > 0.f;
      w.faded += guard()->fadedCount() > 0;
      if (const std::string f = drawnViewFault(); !f.empty()) {
        ++w.faults;
        if (w.first.empty()) {
          const Vec3 e = camera()->eyePosition(), d = dragon()->transform().position(), c = cam->transform().position();
          char buf[300];
          std::snprintf(buf, sizeof buf, " eye %.1f %.1f %.1f dragon %.1f %.1f %.1f chase %.1f %.1f %.1f pull %.2f", e.x, e.y, e.z, d.x, d.y, d.z, c.x, c.y, c.z, guard()->pulledIn());
          w.first = "frame " + std::to_string(engine->time().frameCount) + ": " + f + buf;
        }
      }
    }
    engine->phaseObserver = nullptr;
    return w;
  }
};

class DragonOnScreen : public ChaseView, public ::testing::WithParamInterface<int> {};

TEST_P(DragonOnScreen, IsAboutAQuarterOfTheScreenWideInLevelFlight) {
  gameState.GuiManager.dragon = GetParam();
  openGamePlay(1);
  calibrate();
  engine->runFrames(180);  // the camera settles behind the dragon
  float sum = 0.f;
  const int samples = 20;  // over a second: a whole wing beat and more
  for (int i = 0; i < samples; ++i) {
    engine->runFrames(3);
    ASSERT_LT(std::abs(dragon()->transform().eulerAngles().x), 3.f) << "not in level flight";
    sum += dragonScreenWidth();
  }
  const float width = sum / samples;
  EXPECT_GT(width, 0.2f) << "dragon " << GetParam();
  EXPECT_LT(width, 0.32f) << "dragon " << GetParam();
  std::printf("dragon %d: %.0f%% of the screen wide\n", GetParam(), width * 100.f);
}

INSTANTIATE_TEST_SUITE_P(EveryDragon, DragonOnScreen, ::testing::Range(1, 5),
                         [](const auto& caseInfo) { return "Dragon" + std::to_string(caseInfo.param); });

TEST_F(ChaseView, TheAutopilotsViewStaysClearThroughACourse) {
  extra = std::make_unique<Autopilot>(*engine);
  openGamePlay(2);
  ASSERT_TRUE(runUntil([&] { return static_cast<Autopilot*>(extra.get())->calibrated(); }, 120));
  const Watch w = watchFlight(60 * 60);
  EXPECT_EQ(w.faults, 0) << w.first;
}

class CrashingPilot : public ChaseView, public ::testing::WithParamInterface<int> {
 protected:
  // Every two seconds of flight, puts the dragon a few lengths in front of the next pillar or rock,
  // heading straight for it: no pilot turns away in time.
  void aimAtNextObstacle() {
    if (++sinceCrash_ < 120 || !flight()->live()) return;
    const Vec3 at = dragon()->transform().position();
    const SolidPrimitive* next = nullptr;
    for (const SolidPrimitive& s : keeper()->solids()) {
      if (s.obstacle < 0 || s.kind == SolidPrimitive::Kind::Box || s.center.z < at.z + 200.f) continue;
      if (!next || s.center.z < next->center.z) next = &s;
    }
    if (!next) return;
    const float y = next->kind == SolidPrimitive::Kind::Sphere ? next->center.y : std::clamp(at.y, next->center.y - next->size.y * 0.4f, next->center.y + next->size.y * 0.4f);
    dragon()->transform().setPositionAndRotation({next->center.x, y, next->center.z - next->radius() - 30.f}, ew::Quat(1.f, 0.f, 0.f, 0.f));
    sinceCrash_ = 0;
  }
  int sinceCrash_ = 0;
};

TEST_P(CrashingPilot, ViewStaysOutOfRockAndOnTheDragonThroughHits) {
  const int level = GetParam();
  extra = std::make_unique<Autopilot>(*engine);
  openGamePlay(level);
  ASSERT_TRUE(runUntil([&] { return static_cast<Autopilot*>(extra.get())->calibrated(); }, 120));
  const Watch w = watchFlight(60 * 60, [&] { aimAtNextObstacle(); });
  EXPECT_EQ(w.faults, 0) << w.first;
  EXPECT_GE(w.hits, 5) << "the test saw too few hits";
  std::printf("level %d: %d frames, %d hits, pulled in on %d frames, faded on %d, dragon in rock on %d\n", level, w.frames, w.hits, w.pulled,
              w.faded, w.dragonInRock);
}

INSTANTIATE_TEST_SUITE_P(SeveralCourses, CrashingPilot, ::testing::Values(1, 5, 9, 13),
                         [](const auto& caseInfo) { return "Level" + std::to_string(caseInfo.param); });

// The faults the guard exists for, placed by hand: the chase camera inside a pillar, a line of
// sight that only grazes a pillar's side, and a clear view that the guard leaves alone.
struct Placement {
  const char* name;
  ew::Vec2 dragon, eye;  // (x beyond the pillar's radius from its axis, z from its axis)
  bool pulled, faded;
};

class GuardPlacement : public ChaseView, public ::testing::WithParamInterface<Placement> {};

TEST_P(GuardPlacement, DrawsTheViewClearOfThePillar) {
  const Placement& p = GetParam();
  openGamePlay(1);
  calibrate();
  engine->runFrames(10);
  const SolidPrimitive* pillar = nullptr;
  for (const SolidPrimitive& s : keeper()->solids())
    if (s.kind == SolidPrimitive::Kind::Cylinder && s.obstacle >= 0) pillar = pillar ? pillar : &s;
  ASSERT_NE(pillar, nullptr);
  const float r = pillar->radius();
  const Vec3 dragonAt = pillar->center + Vec3(r + p.dragon.x, 0.f, p.dragon.y);
  const Vec3 eyeAt = pillar->center + Vec3(r + p.eye.x, 0.f, p.eye.y);
  ew::SceneObject* cam = engine->activeScene()->find(kGameCamera);
  // Pose both just before the late step, after the chase camera and physics had their say.
  engine->phaseObserver = [&](const char* phase) {
    if (std::string(phase) != "late") return;
    dragon()->transform().setPosition(dragonAt);
    cam->transform().setPosition(eyeAt);
    cam->transform().lookAt(dragonAt);
  };
  engine->runFrame();
  engine->phaseObserver = nullptr;
  EXPECT_EQ(drawnViewFault(), "") << p.name;
  EXPECT_EQ(guard()->pulledIn() > 0.f, p.pulled) << p.name;
  EXPECT_EQ(guard()->isFaded(pillar->obstacle), p.faded) << p.name;
  EXPECT_EQ(cam->transform().position(), eyeAt) << p.name << ": the chase camera's own object moved";
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardPlacement,
                         ::testing::Values(Placement{"Inside", {6.f, 0.f}, {-6.f, -12.f}, true, false},
                                           Placement{"Graze", {0.8f, 10.f}, {0.8f, -10.f}, false, true},
                                           Placement{"Clear", {40.f, 0.f}, {40.f, -14.f}, false, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace emberwing
