#include "scenes/arena/ArenaScene.h"

#include <cmath>
#include <string>

#include "menu/options/OptionsPanel.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SurfaceTextures.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "flight/FlightSystem.h"
#include "flight/FlightView.h"
#include "flight/PlayerController.h"
#include "hud/BestScore.h"
#include "hud/GameManager.h"
#include "hud/GameUI.h"
#include "hud/Markers.h"
#include "platform/kit/WeaponController.h"
#include "scenes/arena/ArenaArt.h"
#include "scenes/arena/ArenaBoundary.h"
#include "scenes/arena/ArenaDragons.h"
#include "arena/ArenaWaves.h"
#include "hud/EnemyMarkers.h"
#include "hud/EscapeKey.h"
#include "scenes/common/GameplayUi.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace emberwing {

namespace {

constexpr float kArenaRadius = 2600.f;
constexpr float kSpawnHeight = 450.f;
constexpr int kSpawnerCount = 4;

// The edge of the battle area: two glowing rings, low and high, that the haze lets through.
void buildEdgeRings(ew::Scene& scene) {
  ew::Material glow;
  glow.color = {1.f, 0.45f, 0.12f, 1.f};
  glow.unlit = true;
  for (float h : {kSpawnHeight - 200.f, kSpawnHeight + 350.f}) {
    ew::SceneObject& ring = scene.create("EdgeRing");
    ring.transform().setPositionAndRotation({0.f, h, 0.f}, ew::euler(90.f, 0.f, 0.f));  // the torus lies in xy
    ring.add<ew::MeshRenderer>(ew::meshes::torus(kArenaRadius, 10.f, 96, 6), glow);
  }
}

void buildWorld(ew::Scene& scene) {
  auto& env = scene.create("Environment").add<ew::Environment>();
  env.applySky(ew::skies::preset(1));  // dusk
  env.fogStart = 1500.f;
  env.fogEnd = 9000.f;

  ew::SceneObject& floor = scene.create("Floor");
  ew::Material ground;
  ground.color = {0.5f, 0.58f, 0.34f, 1.f};
  ground.mainTexture = ew::surfaceTexture(ew::Surface::Moss);
  ground.worldUvScale = 1.f / 300.f;
  floor.add<ew::MeshRenderer>(ew::meshes::plane({20000.f, 20000.f}, 8), ground);
  auto& solid = floor.add<ew::BoxCollider>();
  solid.size = {20000.f, 20.f, 20000.f};
  // Half the 20-unit thickness is below the centre and half above, so the top of the box lies at y
  // = 0, level with the visible plane.
  solid.center = {0.f, -10.f, 0.f};
}

// Rock spires in a ring outside the battle area and low boulders inside it: landmarks to read
// height and turn by. None is solid; the pilots keep clear of the ring and above the boulders.
void buildLandmarks(ew::Scene& scene) {
  ew::SceneObject& rocks = scene.create("Landmarks");
  ew::Material stone;
  stone.color = {0.62f, 0.52f, 0.45f, 1.f};
  stone.mainTexture = ew::surfaceTexture(ew::Surface::Strata);
  stone.worldUvScale = 1.f / 120.f;
  for (int i = 0; i < 14; ++i) {
    const float a = float(i) * 0.4488f;  // 2 pi / 14
    // Gives three distances in turn, 4000, 4500 and 5000, all outside the 2600 radius.
    const float r = kArenaRadius + 1400.f + 500.f * float(i % 3);
    // The remainder runs 0, 2, 4, 1, 3, so neighbouring spires differ in height, between 500 and
    // 1540.
    const float h = 500.f + 260.f * float((i * 7) % 5);
    ew::SceneObject& spire = rocks.addChild("Spire" + std::to_string(i));
    spire.transform().setLocalPosition({std::sin(a) * r, 0.f, std::cos(a) * r});
    spire.add<ew::MeshRenderer>(ew::meshes::cone(120.f + float(i % 4) * 30.f, h, 7), stone);
  }
  for (int i = 0; i < 10; ++i) {
    const float a = float(i) * 2.3f;
    // Runs from 400 to 2110, so the last boulder is still inside the battle area.
    const float r = 400.f + 190.f * float(i);
    ew::SceneObject& boulder = rocks.addChild("Boulder" + std::to_string(i));
    boulder.transform().setLocalPosition({std::sin(a) * r, 0.f, std::cos(a) * r});
    // Flattens the spheres: the largest has a radius of 85 and rises only about 38 units.
    boulder.transform().setLocalScale({1.f, 0.45f, 1.f});
    boulder.add<ew::MeshRenderer>(ew::meshes::sphere(45.f + float(i % 3) * 20.f, 8, 6), stone);
  }
}

ew::SceneObject& buildCenter(ew::Scene& scene) {
  ew::SceneObject& center = scene.create(kBattleCenter);
  center.add<BattleCenter>().FixedFloor = true;
  return center;
}

// Spawners around the centre, facing it; their rings are hidden in play.
std::vector<ew::Ref<ew::SceneObject>> buildSpawners(ew::Scene& scene) {
  std::vector<ew::Ref<ew::SceneObject>> out;
  ew::Material ring;
  ring.color = {1.f, 0.6f, 0.2f, 1.f};
  ring.unlit = true;
  for (int i = 0; i < kSpawnerCount; ++i) {
    // Starts an eighth of a turn round and goes on in quarter turns, which puts the spawners on
    // the diagonals, 2080 units out; the first is near (1471, 450, 1471).
    const float a = 0.785f + float(i) * 1.5708f;
    const ew::Vec3 at{std::sin(a) * kArenaRadius * 0.8f, kSpawnHeight, std::cos(a) * kArenaRadius * 0.8f};
    ew::SceneObject& s = scene.create("Spawner" + std::to_string(i + 1));
    // The direction has no height part, so each spawner faces the centre line while staying level.
    s.transform().setPositionAndRotation(at, ew::lookRotation(ew::Vec3(-at.x, 0.f, -at.z)));
    s.add<ew::MeshRenderer>(ew::meshes::torus(20.f, 2.f), ring);
    s.add<Spawner>();
    out.push_back(ew::ref(s));
  }
  return out;
}

ew::Camera& buildCamera(ew::Scene& scene, ew::SceneObject& player) {
  ew::SceneObject& cam = scene.create("GameCamera");
  auto& c = cam.add<ew::Camera>();
  c.farPlane = 16000.f;
  c.nearPlane = 0.5f;
  cam.add<FlightView>().Target = ew::ref(player);
  // Reads the player's position once, so the player must be placed before this call. The offset is
  // along world axes, which puts the camera behind the dragon only because the dragon starts
  // unrotated.
  cam.transform().setPosition(player.transform().position() + ew::Vec3(0.f, 5.f, -12.f));
  return c;
}

// The gameplay controls serve here too, minus the health bar, the view toggle and help (the HUD
// shows the armour; there is one view; there is no help panel here). The right-hand buttons move up clear of the weapon read-out,
// the stick clear of the controls hint. The buttons act on this player's dragon.
void fitControls(const GameplayUi& ui, PlayerController& input, FlightSystem& flight) {
  for (const char* name : {"Health", "HealthLabel", "ViewToggle", kHelpButton})
    if (ew::SceneObject* o = ui.gamePlayPanel->findChild(name)) o->setActive(false);
  for (const char* name : {"Fire1", "Fire2", kSpeedUpButton, kBoostButton, "BOOST", "BoostLabel"})
    if (ew::SceneObject* o = ui.gamePlayPanel->findChild(name))
      if (auto* w = o->get<ew::Widget>()) w->anchoredPosition.y -= 150.f;
  if (ew::SceneObject* o = ui.gamePlayPanel->findChild("Stick"))
    if (auto* w = o->get<ew::Widget>()) w->anchoredPosition.y -= 50.f;
  ui.calibrate->onClick = [p = ew::ref(input)] {
    if (PlayerController* c = p.get()) c->Adjust();
  };
  if (auto* boost = ui.boostButton->get<ew::Button>())
    boost->onClick = [f = ew::ref(flight)] {
      if (FlightSystem* s = f.get()) s->boostme();
    };
}

std::shared_ptr<ew::Gui::Skin> hudSkin() {
  auto skin = std::make_shared<ew::Gui::Skin>();
  skin->label.textColor = {1.f, 0.96f, 0.88f, 1.f};
  skin->button.fontSize = 22;
  skin->buttonColor = {0.55f, 0.2f, 0.06f, 0.9f};
  skin->buttonPressedColor = {0.95f, 0.5f, 0.15f, 0.95f};
  return skin;
}

// The pause button opens the HUD's pause screen; it sits left of the armour read-out, which it
// would otherwise touch. Escape is the HUD's own, so the button does not also answer it.
void bindPauseButton(const GameplayUi& ui, GameUI& hud) {
  ew::SceneObject* pause = ui.gamePlayPanel->findChild(kPauseButton);
  if (!pause) return;
  if (auto* escape = pause->get<EscapeKey>()) escape->setEnabled(false);
  auto* b = pause->get<ew::Button>();
  b->anchoredPosition.x = -240.f;
  b->onClick = [h = ew::ref(hud)] {
    if (GameUI* g = h.get(); g && g->Mode == GameUI::kPlay) g->Mode = GameUI::kPause;
  };
}

// The pause screen's Options: the game's options panel over the paused fight.
void bindOptions(const GameplayUi& ui, GameUI& hud) {
  ew::SceneObject* canvas = ui.gamePlayPanel ? ui.gamePlayPanel->parent() : nullptr;
  if (!canvas) return;
  OptionsPanel& options = buildOptionsPanel(*canvas);
  ew::SceneObject* shown = &options.object();
  shown->setActive(false);
  hud.openOptions = [shown] { shown->setActive(true); };
  hud.optionsShown = [shown] { return shown->activeSelf(); };
  options.onBack = [shown, h = ew::ref(hud)] {
    shown->setActive(false);
    if (GameUI* g = h.get()) g->spendKeys();  // the Escape that closed them does not resume too
  };
}

GameUI& buildHud(ew::Scene& scene, GameManager& game, ew::SceneObject& player, const GameplayUi& ui) {
  auto& hud = scene.create(kArenaHud).add<GameUI>();
  auto& best = hud.object().add<BestScore>();
  best.game = ew::ref(game);
  best.Key = prefkey::arenabest;
  hud.Best = ew::ref(best);
  hud.PlayControls = ew::ref(ui.gamePlayPanel);
  bindPauseButton(ui, hud);
  bindOptions(ui, hud);
  hud.skin = hudSkin();
  hud.Logo = arenaLogo();
  hud.game = ew::ref(game);
  hud.play = ew::ref(player.get<PlayerController>());
  hud.weapon = ew::ref(player.get<platform::WeaponController>());
  return hud;
}

int chosenDragon() {
  const int n = gameState.GuiManager.dragon;
  if (n >= 1 && n <= 4) return n;
  ew::log("Arena: no dragon chosen, flying dragon 1");
  return 1;
}

}  // namespace

void buildArenaScene(ew::Scene& scene) {
  buildWorld(scene);
  buildLandmarks(scene);
  buildEdgeRings(scene);
  ew::SceneObject& center = buildCenter(scene);
  const std::vector<ew::Ref<ew::SceneObject>> spawners = buildSpawners(scene);
  auto& game = scene.create("GameManager").add<GameManager>();

  ArenaContext context;
  context.game = ew::ref(game);
  context.area.Center = ew::ref(center);
  context.area.FixedFloor = center.get<BattleCenter>()->FixedFloor;
  context.area.Radius = kArenaRadius;

  const GameplayUi ui = buildGameplayUi(scene);
  const int number = chosenDragon();
  ew::SceneObject& player = buildArenaPlayer(scene, number, ui, context);
  player.transform().setPositionAndRotation({0.f, kSpawnHeight, -kArenaRadius * 0.5f}, ew::Quat(1.f, 0.f, 0.f, 0.f));
  fitControls(ui, *player.get<PlayerController>(), *player.get<FlightSystem>());
  ew::Camera& view = buildCamera(scene, player);

  auto& waves = scene.create(kArenaWaves).add<ArenaWaves>();
  waves.Spawners = spawners;
  waves.Dragon = [number, context, w = ew::ref(waves)](int serial) {
    return aiDragon(serial, number, w ? w->wave() : 1, context);
  };

  auto& markers = scene.create("EnemyMarkers").add<EnemyMarkers>();  // before the HUD: drawn under it
  markers.View = ew::ref(view);
  markers.Waves = ew::ref(waves);
  GameUI& hud = buildHud(scene, game, player, ui);
  markers.Hud = ew::ref(hud);
  auto& edge = scene.create("ArenaBoundary").add<ArenaBoundary>();
  edge.Player = ew::ref(player);
  edge.Center = ew::ref(center);
  edge.Hud = ew::ref(hud);
  edge.Radius = kArenaRadius;
}

}  // namespace emberwing
