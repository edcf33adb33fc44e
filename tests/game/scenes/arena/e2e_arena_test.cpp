// The arena end to end, headless: kills and score, the player's death, the pause screen and the
// weapon read-out of the combat HUD.
#include "arena_fixture.h"
#include "flight/MouseLock.h"
#include "platform/kit/WeaponController.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/arena/ArenaDragons.h"
#include "hud/EnemyMarkers.h"

namespace emberwing {
namespace {

class ArenaE2E : public test::ArenaGame {
 protected:
  void SetUp() override {
    ArenaGame::SetUp();
    openArena();
    ASSERT_TRUE(runUntil([&] { return anyAi() != nullptr; }, 60));
  }
};

TEST_F(ArenaE2E, AnAiDragonShotDownByThePlayerScoresOneKillAndItsValue) {
  ew::SceneObject* ai = anyAi();
  const int aliveBefore = waves().alive();
  ai->get<platform::DamageManager>()->ApplyDamage(1000, &player());
  EXPECT_EQ(game().Killed, 1);
  EXPECT_EQ(game().Score, kAiScore);
  engine->runFrame();
  EXPECT_EQ(waves().alive(), aliveBefore - 1);
  EXPECT_TRUE(textAt({20, 20, 200, 50}) == "Kills 1");
  EXPECT_TRUE(textAt({20, 60, 200, 50}) == "Score 100");
}

TEST_F(ArenaE2E, AnAiDragonLostToAnythingElseScoresNothing) {
  ew::SceneObject* first = anyAi();
  first->get<platform::DamageManager>()->ApplyDamage(1000, nullptr);
  ASSERT_TRUE(runUntil([&] { return anyAi() != nullptr; }, 60));
  anyAi()->get<platform::DamageManager>()->ApplyDamage(1000, anyAi());
  EXPECT_EQ(game().Killed, 0);
  EXPECT_EQ(game().Score, 0);
}

TEST_F(ArenaE2E, ThePlayersDeathOpensGameOverWithInputOffAndTheCursorFree) {
  MouseLock::setMouseLocked(*engine, true);
  engine->setTimeScale(0.75f);  // whatever it was stays
  player().get<platform::DamageManager>()->ApplyDamage(1000, anyAi());
  EXPECT_EQ(hud().Mode, GameUI::kGameOver);
  engine->runFrame();
  EXPECT_FALSE(player().get<PlayerController>()->Active);
  EXPECT_FALSE(MouseLock::MouseLocked(*engine));
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.75f);
  EXPECT_TRUE(textAt({0, 370, 1280, 30}) == "Game Over");
  EXPECT_TRUE(drewText("Restart"));
  EXPECT_FALSE(drewText("Kills 0"));
}

TEST_F(ArenaE2E, RestartOnGameOverOpensTheArenaAfresh) {
  player().get<platform::DamageManager>()->ApplyDamage(1000, anyAi());
  engine->runFrame();
  game().Score = 777;  // a fresh arena starts from 0
  tap({640.f, 430.f});
  EXPECT_EQ(engine->activeScene()->name(), scene::Arena);
  EXPECT_EQ(hud().Mode, GameUI::kPlay);
  EXPECT_EQ(game().Score, 0);
}

TEST_F(ArenaE2E, EscapeDrawsPlayOnceMoreThenPausesUntilResume) {
  input->injectKey(ew::Key::Escape, true);
  engine->runFrame();
  input->injectKey(ew::Key::Escape, false);
  EXPECT_EQ(hud().Mode, GameUI::kPause);
  EXPECT_TRUE(textAt({20, 20, 200, 50}) == "Kills 0") << "the Escape pass still draws the play HUD";
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);

  for (int pass = 0; pass < 3; ++pass) {
    engine->setTimeScale(1.f);  // another writer; the pause screen wins on its next pass
    engine->runFrame();
    EXPECT_FLOAT_EQ(engine->time().timeScale, 0.f) << pass;
    EXPECT_FALSE(player().get<PlayerController>()->Active);
  }
  EXPECT_TRUE(textAt({0, 370, 1280, 30}) == "Pause");
  EXPECT_TRUE(textAt({490, 410, 300, 40}) == "Resume");
  EXPECT_TRUE(textAt({490, 460, 300, 40}) == "Main menu");
  EXPECT_FALSE(drewText("Kills 0"));

  tap({640.f, 430.f});
  EXPECT_EQ(hud().Mode, GameUI::kPlay);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
  engine->runFrame();
  EXPECT_TRUE(player().get<PlayerController>()->Active) << "play turns the input back on";
}

TEST_F(ArenaE2E, MainMenuFromPauseUnfreezesAndLeaves) {
  hud().Mode = GameUI::kPause;
  engine->runFrame();
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.f);
  tap({640.f, 480.f});
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
  EXPECT_EQ(engine->activeScene()->name(), scene::MainMenu);
}

// Fallen dragons come back at the spawners until the wave has flown one more than its size;
// then a bigger wave comes.
TEST_F(ArenaE2E, FallenDragonsRespawnAndTheNextWaveIsBigger) {
  int spawners = 0;
  engine->forEach<Spawner>([&](Spawner& s) {
    ++spawners;
    EXPECT_FALSE(s.object().get<ew::MeshRenderer>()->enabled()) << "spawner rings are hidden in play";
  });
  EXPECT_EQ(spawners, 4);
  ASSERT_TRUE(runUntil([&] { return waves().alive() == 2; }, 120));
  EXPECT_EQ(waves().wave(), 1);
  int shotDown = 0;
  while (waves().wave() == 1 && shotDown < 10) {
    ASSERT_TRUE(runUntil([&] { return anyAi() != nullptr || waves().wave() > 1; }, 60 * 10));
    if (waves().wave() > 1) break;
    const ew::Vec3 at = anyAi()->transform().position();
    bool atSpawner = false;
    engine->forEach<Spawner>([&](Spawner& s) { atSpawner |= glm::length(s.object().transform().position() - at) < 400.f; });
    EXPECT_TRUE(atSpawner) << "dragon " << shotDown << " came from somewhere else";
    anyAi()->get<platform::DamageManager>()->ApplyDamage(1000, &player());
    ++shotDown;
    engine->runFrame();
  }
  EXPECT_EQ(shotDown, 3);
  EXPECT_EQ(game().Killed, 3);
  ASSERT_TRUE(runUntil([&] { return waves().alive() == 3; }, 60 * 10));
  EXPECT_EQ(waves().wave(), 2);
}

// Brackets around a dragon in view, in play only.
TEST_F(ArenaE2E, MarksTheAiDragonsInViewWhileInPlay) {
  auto* markers = engine->findFirst<EnemyMarkers>();
  ASSERT_NE(markers, nullptr);
  const ew::Camera& view = *markers->View;
  auto bracketsAround = [&](const ew::Vec3& at) {
    const ew::Vec3 s = view.worldToScreenPoint(at, {1280.f, 720.f});
    int near = 0;
    for (const ew::DrawCommand& c : gui->drawList().commands())
      near += c.kind == ew::DrawCommand::Kind::Rect && c.color == markers->Color && std::abs(c.rect.x - s.x) < 80.f && std::abs(c.rect.y - s.y) < 80.f;
    return near;
  };
  ew::SceneObject* ai = anyAi();
  ai->transform().setPosition(view.object().transform().position() + view.object().transform().forward() * 400.f);
  engine->runFrame();
  EXPECT_EQ(bracketsAround(ai->transform().position()), 8);
  hud().Mode = GameUI::kPause;
  engine->runFrame();
  EXPECT_EQ(bracketsAround(ai->transform().position()), 0);
}

// The weapon read-out under the icon, for the current launcher.
TEST_F(ArenaE2E, WeaponReadoutShowsAmmunitionReloadOrNothing) {
  auto* weapons = player().get<platform::WeaponController>();
  ASSERT_EQ(weapons->weaponCount(), 2);
  platform::WeaponLauncher& fire = *weapons->WeaponLists[0];
  const ew::Rect at{1280 - 230, 720 - 120, 200, 30};
  engine->runFrame();
  EXPECT_TRUE(textAt(at) == std::to_string(fire.ammoMax));

  fire.reloadTime = 4.f;
  fire.ammo = 1;
  ASSERT_TRUE(fire.Shoot());  // the last round: the reload starts
  const int oneSecond = 60;
  engine->runFrames(oneSecond);
  EXPECT_NEAR(fire.reloadProgress(), 0.25f, 0.01f);
  EXPECT_TRUE(textAt(at) == "Reloading 75%" || textAt(at) == "Reloading 74%") << textAt(at).value_or("(none)");

  weapons->CurrentWeapon = 1;  // the bolts never run out
  engine->runFrame();
  EXPECT_FALSE(textAt(at).has_value());
  EXPECT_TRUE(drewText("R Mouse : Switch Guns C : Change Camera"));
}

// The read-out's rule on its own, on exact values.
TEST(WeaponReadout, ReadsReloadAmmunitionOrNothing) {
  ew::Engine engine;
  auto& l = engine.create("muzzle").add<platform::WeaponLauncher>();
  l.ammo = 1;
  l.reloadTime = 4.f;
  engine.runFrame();
  EXPECT_EQ(weaponReadout(l), "1");
  ASSERT_TRUE(l.Shoot());
  EXPECT_EQ(weaponReadout(l), "0") << "no progress yet: the count";
  engine.runFrames(int(1.0 / engine.time().unscaledDeltaTime + 0.5));
  ASSERT_FLOAT_EQ(l.reloadProgress(), 0.25f);
  EXPECT_EQ(weaponReadout(l), "Reloading 75%");
  l.infiniteAmmo = true;
  EXPECT_EQ(weaponReadout(l), std::nullopt);
}

}  // namespace
}  // namespace emberwing
