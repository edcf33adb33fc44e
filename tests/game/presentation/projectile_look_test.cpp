// The projectiles' looks: they turn along the flight without turning the projectile, they add no
// collider or tag, and seen offscreen each kind is a lit, glowing shape in its own colour. The
// render tests skip when no GL context can be created; set EMBERWING_SHOT_DIR to keep the PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"
#include "presentation/FaceTravel.h"
#include "presentation/NearViewFade.h"
#include "engine/render/MeshRenderer.h"
#include "presentation/ProjectileLooks.h"
#include "scenes/gameplay/RaceTemplates.h"
#include "offscreen_render.h"

namespace emberwing {
namespace {

using ew::Vec3;
using test::Shot;

constexpr ProjectileKind kKinds[] = {ProjectileKind::PlayerFireball, ProjectileKind::EnemyFireball, ProjectileKind::TurretShot};
const char* nameOf(ProjectileKind k) { return k == ProjectileKind::PlayerFireball ? "player fireball" : k == ProjectileKind::EnemyFireball ? "enemy fireball" : "turret shot"; }

void forEachBelow(const ew::SceneObject& o, const std::function<void(const ew::SceneObject&)>& fn) {
  fn(o);
  for (const auto& c : o.children()) forEachBelow(*c, fn);
}

TEST(ProjectileLook, TurnsAlongTheFlightAndLeavesTheProjectileAndItsTriggerAsTheyWere) {
  ew::Engine engine{std::make_unique<ew::FixedClock>(1.0 / 60.0)};
  engine.openEmptyScene();
  ew::SceneObject& shot = engine.create("Shot");
  ew::SceneObject& look = addProjectileLook(shot, ProjectileKind::PlayerFireball);
  engine.runFrame();
  for (const Vec3 step : {Vec3(5.f, 0.f, 0.f), Vec3(0.f, -3.f, -3.f)}) {
    for (int i = 0; i < 3; ++i) {
      shot.transform().setPosition(shot.transform().position() + step);
      engine.runFrame();
    }
    const Vec3 forward = look.transform().rotation() * ew::kForward;
    EXPECT_GT(glm::dot(forward, glm::normalize(step)), 0.999f) << "step " << step.x << "," << step.y << "," << step.z;
    const Vec3 rootForward = shot.transform().rotation() * ew::kForward;
    EXPECT_GT(glm::dot(rootForward, ew::kForward), 0.9999f);
  }
  // Standing still (a fireball waiting to arm), it keeps the last heading.
  engine.runFrames(3);
  EXPECT_GT(glm::dot(look.transform().rotation() * ew::kForward, glm::normalize(Vec3(0.f, -1.f, -1.f))), 0.999f);
}

TEST(ProjectileLook, EveryTemplateKeepsOneTriggerAndItsTagOnTheRootAndTheLookCarriesNeither) {
  ew::Engine engine{std::make_unique<ew::FixedClock>(1.0 / 60.0)};
  engine.openEmptyScene();
  for (const ew::Template& t : {playerFireball(), enemyFireball(), turretShot()}) {
    ew::SceneObject& o = engine.spawn(t, Vec3(0.f), ew::Quat(1.f, 0.f, 0.f, 0.f));
    int colliders = 0;
    forEachBelow(o, [&](const ew::SceneObject& part) {
      if (part.get<ew::Collider>()) ++colliders;
      if (&part != &o) {
        EXPECT_TRUE(part.tag().empty() || part.tag() == "Untagged") << t.name << ": " << part.name() << " tagged " << part.tag();
      }
    });
    EXPECT_EQ(colliders, 1) << t.name;
    ASSERT_NE(o.findChild(kProjectileLook), nullptr) << t.name;
  }
}

TEST(ProjectileLook, NoLookReachesFurtherThanASmallDragonLength) {
  // Close up a shot must not hide the dragon it chases (about twelve units long).
  for (ProjectileKind k : kKinds) {
    EXPECT_GT(projectileLookReach(k), 1.f) << nameOf(k);
    EXPECT_LT(projectileLookReach(k), 32.f) << nameOf(k);
  }
}

class ProjectileRender : public test::OffscreenRender {
 protected:
  ProjectileRender() : OffscreenRender("shots", 480, 320) {}

  // A shot of `kind` (none: an empty sky) flying along +x past a camera at its side.
  Shot render(const ProjectileKind* kind) {
    ew::Scene& s = engine.openEmptyScene("Shots");
    auto& env = s.create("Env").add<ew::Environment>();
    env.fog = false;
    ew::SceneObject& shot = s.create("Shot");
    if (kind) addProjectileLook(shot, *kind);
    ew::SceneObject& cam = s.create("Cam");
    cam.add<ew::Camera>().fieldOfView = 50.f;
    cam.transform().setPosition({-4.f, 6.f, 40.f});
    cam.transform().lookAt({-4.f, 0.f, 0.f});
    for (int i = 0; i < 20; ++i) {
      shot.transform().setPosition({-20.f + float(i), 0.f, 0.f});
      engine.runFrame();
    }
    Shot out;
    EXPECT_TRUE(renderer->readLastFrame(out.rgba, out.w, out.h));
    if (const char* dir = std::getenv("EMBERWING_SHOT_DIR"))
      renderer->writeScreenshot(std::string(dir) + "/projectile" + std::to_string(kind ? int(*kind) + 1 : 0) + ".png");
    return out;
  }
};

// The mean colour where the picture differs from the empty sky, and how bright its brightest pixel is.
struct Seen {
  float coverage = 0.f, peak = 0.f;
  Vec3 mean{0.f};
};

Seen seen(const Shot& s, const Shot& sky) {
  Seen out;
  int hits = 0, all = 0;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x, ++all) {
      const Vec3 c = s.at(x, y);
      if (glm::length(c - sky.at(x, y)) < 0.1f) continue;
      ++hits;
      out.mean += c;
      out.peak = std::max(out.peak, c.x + c.y + c.z);
    }
  out.coverage = float(hits) / float(std::max(all, 1));
  if (hits) out.mean /= float(hits);
  return out;
}

TEST_F(ProjectileRender, EachKindGlowsInItsOwnColour) {
  const Shot sky = render(nullptr);
  std::vector<Vec3> means;
  for (ProjectileKind k : kKinds) {
    const Seen s = seen(render(&k), sky);
    EXPECT_GT(s.coverage, 0.002f) << nameOf(k);
    EXPECT_LT(s.coverage, 0.3f) << nameOf(k);
    EXPECT_GT(s.peak, 2.2f) << nameOf(k) << " has no glowing core";
    means.push_back(s.mean / std::max({s.mean.x, s.mean.y, s.mean.z, 1e-3f}));
  }
  EXPECT_GT(means[0].x, means[0].z + 0.3f) << "the player's fireball is warm";
  EXPECT_GT(means[1].z, means[1].y + 0.3f) << "the enemy fireball is violet";
  EXPECT_GT(means[2].y, means[2].x + 0.2f) << "the turret shot is cyan";
  for (size_t a = 0; a < means.size(); ++a)
    for (size_t b = a + 1; b < means.size(); ++b) EXPECT_GT(glm::length(means[a] - means[b]), 0.25f) << nameOf(kKinds[a]) << " vs " << nameOf(kKinds[b]);
}

// An aimed shot passing close to the eye shrinks and turns see-through, so it cannot hide the
// dragon; at the chase distance and beyond it looks as it always did. The player's own does not.
TEST(ProjectileLook, AnAimedShotNearTheEyeShrinksAndFadesAndIsWholeAgainFurtherOn) {
  ew::Engine engine{std::make_unique<ew::FixedClock>(1.0 / 60.0)};
  engine.openEmptyScene();
  engine.create("Eye").add<ew::Camera>();
  struct Case {
    float distance;
    bool whole;
  };
  for (ProjectileKind kind : {ProjectileKind::EnemyFireball, ProjectileKind::TurretShot}) {
    ew::SceneObject& shot = engine.create("Shot");
    ew::SceneObject& look = addProjectileLook(shot, kind);
    const float opaque = look.get<ew::MeshRenderer>()->material.color.w;
    for (const Case c : {Case{2.f, false}, Case{NearViewFade::kNear, false}, Case{NearViewFade::kFar, true}, Case{300.f, true}}) {
      shot.transform().setPosition({0.f, 0.f, c.distance});
      engine.runFrames(2);
      const float scale = look.transform().localScale().x, alpha = look.get<ew::MeshRenderer>()->material.color.w;
      if (c.whole) {
        EXPECT_FLOAT_EQ(scale, 1.f) << nameOf(kind) << " at " << c.distance;
        EXPECT_FLOAT_EQ(alpha, opaque) << nameOf(kind) << " at " << c.distance;
      } else {
        EXPECT_NEAR(scale, NearViewFade::kSmallest, 1e-4f) << nameOf(kind) << " at " << c.distance;
        EXPECT_NEAR(alpha, opaque * NearViewFade::kFaintest, 1e-4f) << nameOf(kind) << " at " << c.distance;
        EXPECT_TRUE(look.get<ew::MeshRenderer>()->material.transparent());
      }
    }
    // Halfway it is between the two, and the trigger sphere on the projectile is as it was.
    shot.transform().setPosition({0.f, 0.f, (NearViewFade::kNear + NearViewFade::kFar) / 2});
    engine.runFrames(2);
    EXPECT_GT(look.transform().localScale().x, NearViewFade::kSmallest + 0.1f);
    EXPECT_LT(look.transform().localScale().x, 0.9f);
    EXPECT_EQ(shot.transform().localScale(), Vec3(1.f));
  }
  ew::SceneObject& own = engine.create("Own");
  ew::SceneObject& ownLook = addProjectileLook(own, ProjectileKind::PlayerFireball);
  own.transform().setPosition({0.f, 0.f, 3.f});
  engine.runFrames(2);
  EXPECT_EQ(ownLook.get<NearViewFade>(), nullptr);
  EXPECT_FLOAT_EQ(ownLook.transform().localScale().x, 1.f);
}

}  // namespace
}  // namespace emberwing
