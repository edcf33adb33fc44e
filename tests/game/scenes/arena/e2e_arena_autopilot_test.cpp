// The test pilot against the AI waves in the arena: every dragon flies by the flight model (no
// jumps), stays in the battle area and above its floor; the pilot scores and the waves grow.
#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "app/autopilot/ArenaPilot.h"
#include "app/autopilot/Autopilot.h"
#include "arena_fixture.h"
#include "engine/physics/RigidBody.h"
#include "flight/FlightSystem.h"

namespace emberwing {
namespace {

// What a watcher of the fight keeps, over all visits to the arena.
struct FightRecord {
  float lowest = 1e9f;      // height above the battle centre
  float widest = 0.f;       // horizontal distance from it
  float overStep = -1e9f;   // largest move in one frame beyond what the body's speed allows
  int kills = 0;
  int highestWave = 0;
  size_t mostObjects = 0;
};

class ArenaAutopilot : public test::ArenaGame {
 protected:
  void SetUp() override {
    ArenaGame::SetUp();
    extra = std::make_unique<Autopilot>(*engine);
    openArena(false);
  }
  const Autopilot& pilot() const { return *static_cast<const Autopilot*>(extra.get()); }

  void fly(int frames, FightRecord& r) {
    std::unordered_map<uint64_t, ew::Vec3> last;
    const ew::Scene* scene = nullptr;
    int killsBefore = 0;
    for (int i = 0; i < frames; ++i) {
      engine->runFrame();
      if (engine->activeScene() != scene) {  // a restart: a fresh arena
        scene = engine->activeScene();
        last.clear();
        killsBefore = r.kills;
      }
      r.kills = killsBefore + game().Killed;
      r.highestWave = std::max(r.highestWave, waves().wave());
      r.mostObjects = std::max(r.mostObjects, engine->objectCount());
      watch(r, last);
    }
  }

  void watch(FightRecord& r, std::unordered_map<uint64_t, ew::Vec3>& last) const {
    const ew::Vec3 c = engine->activeScene()->find(kBattleCenter)->transform().position();
    const float dt = engine->time().deltaTime;
    engine->forEach<FlightSystem>([&](FlightSystem& f) {
      const ew::Vec3 p = f.object().transform().position();
      r.lowest = std::min(r.lowest, p.y - c.y);
      r.widest = std::max(r.widest, glm::length(ew::Vec2(p.x - c.x, p.z - c.z)));
      if (auto it = last.find(f.object().id()); it != last.end()) {
        const float allowed = glm::length(f.object().get<ew::RigidBody>()->velocity()) * dt * 1.5f + 0.5f;
        r.overStep = std::max(r.overStep, glm::length(p - it->second) - allowed);
      }
      last[f.object().id()] = p;
    });
  }
};

TEST_F(ArenaAutopilot, FightsTheWavesInsideTheAreaAndScores) {
  FightRecord r;
  fly(60 * 240, r);
  ASSERT_NE(pilot().arenaPilot(), nullptr);
  const ArenaPilot& a = *pilot().arenaPilot();
  std::printf("4 min: kills %d, highest wave %d, restarts %d, weapon switches %d, lowest %.0f, widest %.0f\n", r.kills,
              r.highestWave, a.restarts(), a.weaponSwitches(), r.lowest, r.widest);
  EXPECT_TRUE(pilot().calibrated());
  EXPECT_GE(r.kills, 3);
  EXPECT_GE(r.highestWave, 2) << "the waves never grew";
  EXPECT_GT(a.weaponSwitches(), 0);
  EXPECT_GT(r.lowest, 60.f) << "a dragon came down near the floor";
  EXPECT_LT(r.widest, 2600.f + 400.f) << "a dragon strayed far out of the battle area";
  EXPECT_LE(r.overStep, 0.f) << "a dragon moved further than its speed allows";
}

}  // namespace
}  // namespace emberwing

namespace emberwing {
namespace {

// Ten minutes of fighting with restarts: the object count stays bounded, and leaving the arena
// takes every object of the fight with it (spent shots, bursts, fallen dragons, old scenes).
TEST_F(ArenaAutopilot, TenMinutesOfFightingLeaveNoObjectBehind) {
  engine->openEmptyScene();
  const size_t baseline = engine->objectCount();
  openArena(false);
  FightRecord r;
  fly(60 * 600, r);
  std::printf("10 min: kills %d, highest wave %d, restarts %d, at most %zu objects\n", r.kills, r.highestWave,
              pilot().arenaPilot()->restarts(), r.mostObjects);
  EXPECT_LT(r.mostObjects, 4000u);
  EXPECT_GT(r.lowest, 60.f);
  EXPECT_LT(r.widest, 2600.f + 400.f);
  EXPECT_LE(r.overStep, 0.f);
  engine->openEmptyScene();
  engine->runFrame();
  EXPECT_EQ(engine->objectCount(), baseline);
}

}  // namespace
}  // namespace emberwing

namespace emberwing {
namespace {

// The AI presses the attack and the arena's edge burns: a pilot who only circles, or flies straight
// off, keeps losing armour. Armour lost per minute of game time, a defeat counting as all of it.
class ArenaPressure : public test::ArenaGame {
 protected:
  // Armour lost in `minutes`, counting a death as the whole armour and going on in a fresh arena.
  int armourLost(float minutes, bool circling) {
    int lost = 0, before = 100;
    const ew::Scene* scene = engine->activeScene();
    for (int i = 0; i < int(minutes * 3600.f); ++i) {
      if (circling) input->setAcceleration({0.35f, 0.f, -0.94f});  // a steady bank: round and round
      engine->runFrame();
      if (engine->activeScene() != scene) {  // restarted after a defeat
        scene = engine->activeScene();
        lost += before;
        before = 100;
        if (circling) calibrate(), engine->runFrame();
        continue;
      }
      auto* hp = player().get<platform::DamageManager>();
      if (hp->HP > 0 && hud().Mode == GameUI::kPlay) {
        lost += std::max(0, before - hp->HP);
        before = hp->HP;
      } else if (hud().Mode == GameUI::kGameOver) {
        lost += std::max(0, before);
        before = 100;
        engine->loadScene(scene::Arena);
      }
    }
    return lost;
  }
};

TEST_F(ArenaPressure, APilotWhoCirclesOrFliesOffLosesTheFight) {
  openArena();
  const float circling = float(armourLost(3.f, true)) / 3.f;
  openArena();
  const float idle = float(armourLost(3.f, false)) / 3.f;
  extra = std::make_unique<Autopilot>(*engine);
  openArena(false);
  const float fighting = float(armourLost(3.f, false)) / 3.f;
  std::printf("armour lost per minute: circling %.0f, flying straight off %.0f, autopilot %.0f\n", circling, idle, fighting);
  EXPECT_GE(circling, 30.f) << "a passive pilot must lose a fight of a few minutes";
  EXPECT_GE(idle, 30.f) << "flying off is no way out";
  EXPECT_GT(fighting, 0.f) << "the AI shoots at the test pilot too";
}

}  // namespace
}  // namespace emberwing
