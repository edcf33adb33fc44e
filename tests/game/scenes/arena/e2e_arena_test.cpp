// The arena end to end, headless: kills and score, the player's death, the pause screen and the
// weapon read-out of the combat HUD.
#include <nlohmann/json.hpp>

#include "app/StateDump.h"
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
  EXPECT_TRUE(drewText("Space : Fire   X : Switch Guns   Esc : Pause")) << "the bindings the desktop has";
}

// Every control drawn works: the pause button opens the HUD's pause screen, which hides the flight
// controls until "Resume"; there is no help button without a help panel.
TEST_F(ArenaE2E, ThePauseButtonPausesAndTheMenusHideTheFlightControls) {
  EXPECT_FALSE(engine->activeScene()->find(kHelpButton)->activeInHierarchy());
  ew::SceneObject* pause = engine->activeScene()->find(kPauseButton);
  ASSERT_TRUE(pause->activeInHierarchy());
  const ew::Rect r = pause->get<ew::Button>()->screenRect();
  tap({r.x + r.w / 2, r.y + r.h / 2});
  EXPECT_EQ(hud().Mode, GameUI::kPause);
  engine->runFrame();
  EXPECT_FALSE(engine->activeScene()->find(kGamePlayPanel)->activeSelf());
  tap({640.f, 430.f});
  EXPECT_EQ(hud().Mode, GameUI::kPlay);
  engine->runFrame();
  EXPECT_TRUE(engine->activeScene()->find(kGamePlayPanel)->activeSelf());
}

// The menus by keys (a controller's d-pad, A and Start do the same): Escape resumes from pause,
// Return presses the highlighted button, up and down move the highlight.
TEST_F(ArenaE2E, TheMenusAnswerTheKeys) {
  const auto key = [&](ew::Key k) {
    input->injectKey(k, true);
    engine->runFrame();
    input->injectKey(k, false);
    engine->runFrame();
  };
  key(ew::Key::Escape);
  ASSERT_EQ(hud().Mode, GameUI::kPause);
  key(ew::Key::Escape);
  EXPECT_EQ(hud().Mode, GameUI::kPlay) << "Escape again resumes";
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
  key(ew::Key::Escape);
  key(ew::Key::Return);
  EXPECT_EQ(hud().Mode, GameUI::kPlay) << "Return presses Resume, highlighted first";
  player().get<platform::DamageManager>()->ApplyDamage(1000, anyAi());
  engine->runFrame();
  key(ew::Key::Down);
  key(ew::Key::Return);
  EXPECT_EQ(engine->activeScene()->name(), scene::MainMenu) << "down to Main menu, then Return";
}

// The best score is stored as soon as it is passed and shown in play and on game over, also on the
// next visit.
TEST_F(ArenaE2E, TheBestScoreIsStoredAndShown) {
  anyAi()->get<platform::DamageManager>()->ApplyDamage(1000, &player());
  engine->runFrames(2);
  EXPECT_EQ(prefs.getInt(prefkey::arenabest, 0), kAiScore);
  EXPECT_TRUE(drewText("Best " + std::to_string(kAiScore)));
  openArena();
  EXPECT_EQ(game().Score, 0);
  EXPECT_TRUE(drewText("Best " + std::to_string(kAiScore)));
  player().get<platform::DamageManager>()->ApplyDamage(1000, anyAi());
  engine->runFrame();
  EXPECT_TRUE(drewText("Score 0     Best " + std::to_string(kAiScore))) << "on game over";
  EXPECT_EQ(prefs.getInt(prefkey::arenabest, 0), kAiScore) << "a lower score keeps the best";
}

// Past the edge the air burns and the HUD points back; inside, nothing of it.
TEST_F(ArenaE2E, PastTheEdgeTheArmourBurnsAndTheHudPointsBack) {
  auto* armour = player().get<platform::DamageManager>();
  const int full = armour->HP;
  engine->runFrames(60);
  EXPECT_EQ(armour->HP, full) << "inside the rings nothing burns";
  EXPECT_FALSE(drewText("OUT OF THE ARENA: THE AIR BURNS"));
  const ew::Vec3 out{0.f, 450.f, -3000.f};
  for (int i = 0; i < 60; ++i) {  // held out there for a second, facing away from the fight
    player().transform().setPositionAndRotation(out, ew::Quat(0.f, 0.f, 1.f, 0.f));
    engine->runFrame();
  }
  EXPECT_LE(armour->HP, full - 2 * 2) << "two burns a second at least";
  EXPECT_TRUE(drewText("OUT OF THE ARENA: THE AIR BURNS"));
}

TEST_F(ArenaE2E, TheStateDumpTellsTheFight) {
  anyAi()->get<platform::DamageManager>()->ApplyDamage(1000, &player());
  engine->runFrame();
  const nlohmann::json d = dumpState(*engine).at("arena");
  EXPECT_EQ(d.at("mode"), "play");
  EXPECT_EQ(d.at("score"), kAiScore);
  EXPECT_EQ(d.at("kills"), 1);
  EXPECT_EQ(d.at("wave"), 1);
  EXPECT_EQ(d.at("armour"), player().get<platform::DamageManager>()->HP);
  EXPECT_EQ(d.at("weapon").at("index"), 0);
  EXPECT_TRUE(d.at("buttons").contains(kPauseButton));
  EXPECT_TRUE(d.at("buttons").contains(kFireButton));
  EXPECT_FALSE(d.at("buttons").contains(kHelpButton));
  hud().Mode = GameUI::kPause;
  engine->runFrame();
  EXPECT_EQ(dumpState(*engine).at("arena").at("mode"), "pause");
}

// The play HUD at each screen size: no label over a control, no control over another.
class ArenaLayout : public test::ArenaGame, public ::testing::WithParamInterface<ew::Vec2> {};

TEST_P(ArenaLayout, NothingOverlaps) {
  input->setScreenSize(GetParam());
  openArena();
  engine->runFrames(2);
  std::vector<std::pair<std::string, ew::Rect>> pieces;
  // A HUD label's ink: its rectangle cut to one line of its font (they are all top-aligned).
  for (const ew::DrawCommand& c : gui->drawList().commands())
    if (c.kind == ew::DrawCommand::Kind::Text)
      pieces.push_back({c.text, {c.rect.x, c.rect.y, c.rect.w, std::min(c.rect.h, c.fontSize * 1.25f)}});
  ew::SceneObject* panel = engine->activeScene()->find(kGamePlayPanel);
  for (const auto& child : panel->children())
    if (const auto* w = child->get<ew::Widget>(); w && child->activeInHierarchy())
      pieces.push_back({child->name(), w->screenRect()});
  const auto overlap = [](const ew::Rect& a, const ew::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  ASSERT_GT(pieces.size(), 8u);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const ew::Rect& a = pieces[i].second;
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= GetParam().x && a.y + a.h <= GetParam().y) << pieces[i].first << " off screen";
    for (size_t j = i + 1; j < pieces.size(); ++j)
      EXPECT_FALSE(overlap(a, pieces[j].second)) << pieces[i].first << " over " << pieces[j].first;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ArenaLayout, ::testing::Values(ew::Vec2(1280.f, 720.f), ew::Vec2(2400.f, 1080.f), ew::Vec2(1024.f, 768.f)));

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
