#include "scenes/mainmenu/MainMenuScene.h"

#include "engine/anim/Animator.h"
#include "audio/BackgroundMusic.h"
#include "audio/Bgsoundscript.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/FocusNavigator.h"
#include "menu/BuyHint.h"
#include "menu/DragonCaption.h"
#include "menu/FallbackCamera.h"
#include "menu/options/OptionsPanel.h"
#include "menu/GuiManager.h"
#include "menu/GuiManagers.h"
#include "menu/MenuBackKey.h"
#include "menu/OpenScene.h"
#include "presentation/ACHI.h"
#include "presentation/Cameramove.h"
#include "presentation/Destruct.h"
#include "presentation/animationrun.h"
#include "leaderboard/LeaderboardPanel.h"
#include "presentation/promoads.h"
#include "presentation/DragonModel.h"
#include "scenes/common/LevelGridUi.h"
#include "scenes/common/MenuBackdrop.h"
#include "scenes/common/MenuDragons.h"
#include "scenes/common/MenuUi.h"

namespace emberwing {

using ew::Vec2;
using ew::Vec3;
using namespace menuui;
using namespace mainmenu;

namespace {

// The cameras: the menu camera circles the stage slowly; the dragon camera, under it, frames the
// dragon on its stand and is what shows while the menu camera is hidden (the dragon panel).
void buildCameras(ew::Scene& scene, GuiManager& menu) {
  ew::SceneObject& pivot = scene.create("StageCentre");
  pivot.transform().setPosition({0.f, kStageTop + 3.f, 0.f});

  ew::SceneObject& dragonCam = scene.create("DragonCamera");
  auto& dc = dragonCam.add<ew::Camera>();
  dc.fieldOfView = 42.f;
  dragonCam.transform().setPosition({0.f, kStageTop + 6.5f, -19.f});
  // A look direction is target minus eye, so the stage height cancels out: (0, 2.6 - 6.5, 0 + 19)
  // gives (0, -3.9, 19), a view slightly downward. Change the eye here and in setPosition
  // together, or the dragon leaves the middle of the frame.
  dragonCam.transform().setRotation(ew::lookRotation(Vec3(0.f, kStageTop + 2.6f, 0.f) - Vec3(0.f, kStageTop + 6.5f, -19.f)));

  ew::SceneObject& cam = scene.create(kMenuCamera);
  auto& c = cam.add<ew::Camera>();
  c.depth = 1;
  c.fieldOfView = 55.f;
  // The aim below works out as (-4, 3 + 1, 0) - (13, 7, -19) = (-17, -3, 19), again whatever the
  // stage height is.
  const Vec3 eye{13.f, kStageTop + 7.f, -19.f};
  cam.transform().setPosition(eye);
  // Looking a little left of the stage, so the dragon stands clear of the buttons on the left.
  cam.transform().setRotation(ew::lookRotation(pivot.transform().position() + Vec3(-4.f, 1.f, 0.f) - eye));
  auto& orbit = cam.add<Cameramove>();
  orbit.Target = ew::ref(pivot);
  orbit.rotationangle = 0.12f;
  menu.Camera = ew::ref(cam);
  // The fallback sits on the dragon camera's object because the menu camera's object is the one
  // that gets hidden; placed there, it would be hidden along with the camera it has to stand in
  // for.
  auto& fallback = dragonCam.add<FallbackCamera>();
  fallback.primary = ew::ref(cam);
  fallback.camera = ew::ref(dc);
}

void buildDragons(ew::Scene& scene, GuiManager& menu) {
  // Dragons are numbered from 1 and the menu's arrays from 0, so dragon 3 goes into slot 2. All
  // stands share one spot, which is why only one may be active at a time; dragon 1 is also the
  // initial value of state::GuiManager::dragon.
  for (int n = 1; n <= kDragonCount; ++n) {
    MenuDragon d = buildMenuDragon(scene, n, {0.f, kStageTop, 0.f});
    d.stand->setActive(n == 1);
    menu.DragoPlayer[size_t(n - 1)] = ew::ref(d.stand);
    menu.DragonModels[size_t(n - 1)] = ew::ref(d.player);
  }
}

// The coin balance, centred at `at` below the title (the top corners belong to the banners).
ew::Text& coinPlate(ew::SceneObject& panel, const char* name, Vec2 at) {
  plate(panel, std::string(name) + "Plate", {0.5f, 0.f}, at, {260.f, 56.f});
  caption(panel, std::string(name) + "Label", "COINS", {0.5f, 0.f}, at + Vec2(-75.f, 0.f), {100.f, 40.f}, 22.f, theme::kGold, true);
  return caption(panel, name, "0", {0.5f, 0.f}, at + Vec2(30.f, 0.f), {180.f, 50.f}, 34.f, ew::Vec4(1.f), true);
}

void buildMainPanel(ew::SceneObject& canvas, GuiManager& menu) {
  ew::SceneObject& p = panel(canvas, kMainPanel);
  title(p, "EMBERWING", {0.5f, 0.f}, {0.f, kTitleY + 10.f}, 80.f);
  caption(p, "Tagline", "Race the dragons of the ember peaks", {0.5f, 0.f}, {0.f, kTitleY + 70.f}, {900.f, 40.f}, 26.f, theme::kStone);
  menu.TotalScore = ew::ref(coinPlate(p, kCoins, {0.f, kTitleY + 120.f}));

  // The column of entries on the right: the medium rectangle takes the lower left.
  const Vec2 col{1.f, 0.f};
  const Vec2 size{330.f, 62.f};
  auto at = [](int row) { return Vec2(-200.f, kTitleY + 20.f + 74.f * float(row)); };
  button(p, "PlayButton", "PLAY", col, at(0), size, theme::kEmber, 36.f).bind(&menu, &GuiManager::MainGui, std::string("play"));
  auto& arena = button(p, "ArenaButton", "ARENA", col, at(1), size, theme::kTeal);
  arena.bind(&arena.object().add<OpenScene>("Arena"), &OpenScene::open);
  button(p, "FreeCoinsButton", "FREE COINS", col, at(2), size, theme::kGold).bind(&menu, &GuiManager::rewardedvideo);
  const Vec2 halfEntry{160.f, 62.f};
  button(p, "MoreByUsButton", "MORE BY US", col, at(3) - Vec2(85.f, 0.f), halfEntry, theme::kStone, 22.f).bind(&menu, &GuiManager::MainGui, std::string("morebyus"));
  button(p, "OptionsButton", "OPTIONS", col, at(3) + Vec2(85.f, 0.f), halfEntry, theme::kTeal, 22.f);  // opens the options, bound below
  button(p, "OurTitlesButton", "OUR TITLES", col, at(4) - Vec2(85.f, 0.f), halfEntry, theme::kStone, 22.f);  // opens the promotion panel, bound below
  button(p, "ScoresButton", "SCORES", col, at(4) + Vec2(85.f, 0.f), halfEntry, theme::kGold, 22.f);       // opens the online board, bound below

  auto& sound = p.addChild("SoundToggle");
  const Vec2 half{160.f, 62.f};
  auto& on = button(sound, "SoundOnButton", "SOUND ON", col, at(5) + Vec2(85.f, 0.f), half, theme::kTeal, 22.f);
  on.bind(&menu, &GuiManager::sound, std::string("Soundon"));
  auto& off = button(sound, "SoundOffButton", "SOUND OFF", col, at(5) + Vec2(85.f, 0.f), half, theme::kStone, 22.f);
  off.bind(&menu, &GuiManager::sound, std::string("Soundoff"));
  off.object().setActive(false);
  menu.SoundBtn = {ew::ref(on.object()), ew::ref(off.object())};
  button(p, "ExitButton", "EXIT", col, at(5) - Vec2(85.f, 0.f), half, theme::kRed, 22.f).bind(&menu, &GuiManager::MainGui, std::string("exit"));

  auto& done = caption(p, "CompletedScore", "0", {0.5f, 0.f}, {110.f, kTitleY + 165.f}, {80.f, 36.f}, 26.f, theme::kGold, true);
  caption(p, "CompletedLabel", "COMPLETION POINTS", {0.5f, 0.f}, {-40.f, kTitleY + 165.f}, {240.f, 36.f}, 20.f, theme::kStone, true);
  done.object().add<ACHI>().achii = ew::ref(done);

  // A first tip that the player closes for this visit.
  ew::SceneObject& tip = p.addChild("TipPanel");
  auto& tipBg = tip.add<ew::Image>();
  tipBg.anchorAt({0.5f, 1.f});
  tipBg.pivot = Vec2(0.5f);
  tipBg.anchoredPosition = {0.f, kBottomRowY};  // under the stand, clear of the dragon and of the medium rectangle
  tipBg.size = {440.f, 56.f};
  tipBg.color = theme::kGlass;
  caption(tip, "TipText", "Win races, earn coins, unlock dragons", {0.5f, 0.5f}, {-25.f, 0.f}, {380.f, 50.f}, 20.f, theme::kStone);
  button(tip, "TipClose", "X", {1.f, 0.5f}, {-40.f, 0.f}, {50.f, 50.f}, theme::kStone, 24.f).bind(&tip.add<Destruct>(), &Destruct::DestroyCurrentPanel);
  menu.NavPanels[GuiManager::kMain] = ew::ref(p);
}

void buildDragonPanel(ew::SceneObject& canvas, GuiManager& menu) {
  ew::SceneObject& p = panel(canvas, kDragonPanel);
  title(p, "CHOOSE YOUR DRAGON", {0.5f, 0.f}, {0.f, kTitleY}, 56.f);
  menu.TotalScore1 = ew::ref(coinPlate(p, kCoins1, {0.f, kTitleY + 62.f}));
  button(p, "DragonLeft", "<", {0.f, 0.5f}, {110.f, 0.f}, {110.f, 130.f}, theme::kGold, 60.f).bind(&menu, &GuiManager::DragonNav, std::string("left"));
  button(p, "DragonRight", ">", {1.f, 0.5f}, {-110.f, 0.f}, {110.f, 130.f}, theme::kGold, 60.f).bind(&menu, &GuiManager::DragonNav, std::string("right"));

  plate(p, "CaptionPlate", {0.5f, 1.f}, {0.f, kBottomRowY - 102.f}, {640.f, 122.f});
  auto& caption1 = p.add<DragonCaption>();
  caption1.name = ew::ref(caption(p, "DragonName", "", {0.5f, 1.f}, {0.f, kBottomRowY - 133.f}, {400.f, 50.f}, 40.f, theme::kTitle, true));
  caption1.price = ew::ref(caption(p, "DragonPrice", "", {0.5f, 1.f}, {0.f, kBottomRowY - 95.f}, {400.f, 36.f}, 26.f, theme::kGold, true));
  auto& hint = p.add<BuyHint>();
  hint.Note = ew::ref(caption(p, "BuyNote", "", {0.5f, 1.f}, {0.f, kBottomRowY - 62.f}, {620.f, 28.f}, 17.f, theme::kStone));
  hint.Cheer = ew::ref(caption(p, "BuyCheer", "", {0.5f, 0.5f}, {0.f, -85.f}, {900.f, 64.f}, 48.f, theme::kTitle, true));

  for (int i = 1; i <= 3; ++i) {
    const std::string price = std::to_string(GuiManager::kPrices[i]);
    auto& buy = button(p, "BuyDragon" + std::to_string(i + 1), "BUY " + price, {0.5f, 1.f}, {0.f, kBottomRowY}, {300.f, 64.f}, theme::kGold, 30.f);
    buy.bind(&menu, &GuiManager::DragonUnlock, i);
    buy.object().setActive(false);
    menu.BuyBtn[size_t(i - 1)] = ew::ref(buy.object());
    hint.BuyBtn[size_t(i - 1)] = ew::ref(buy.object());
  }
  auto& next = button(p, kNextButton, "GO ON", {1.f, 1.f}, {-150.f, kBottomRowY}, {240.f, 64.f}, theme::kEmber, 32.f);
  next.bind(&menu, &GuiManager::MainGui, std::string("next"));
  menu.NextBtn = ew::ref(next);
  button(p, "DragonsBack", "BACK", {0.f, 1.f}, {150.f, kBottomRowY}, {200.f, 64.f}, theme::kStone).bind(&menu, &GuiManager::MainGui, std::string("back"));
  p.setActive(false);
  menu.NavPanels[GuiManager::kDragons] = ew::ref(p);
}

void buildLevelPanel(ew::SceneObject& canvas, GuiManager& menu) {
  ew::SceneObject& p = panel(canvas, kLevelPanel);
  // The grid sits on the level panel, so its sound rule runs only while the level panel shows; a
  // level pick hides the grid area (everything drawn: title, grid and buttons), not the panel, so
  // the grid's frame counts run on to the load.
  auto& grid = p.add<GuiManagers>();
  ew::SceneObject& area = p.addChild("GridArea");
  area.add<ew::Image>().stretch();
  area.get<ew::Image>()->color = ew::Vec4(0.f);
  title(area, "CHOOSE A LEVEL", {0.5f, 0.f}, {0.f, kTitleY}, 56.f);
  buildLevelGrid(area, grid);
  // The menu is a dragon screen: its "sound" rule runs every frame on every panel and is the one
  // the race applies, so the level panel's toggle is the menu's, not the grid's.
  grid.followsSound = false;
  auto& on = button(area, "GridSoundOn", "SOUND ON", {1.f, 0.f}, {-130.f, kTitleY}, {200.f, 60.f}, theme::kTeal, 22.f);
  on.bind(&menu, &GuiManager::sound, std::string("Soundon"));
  auto& off = button(area, "GridSoundOff", "SOUND OFF", {1.f, 0.f}, {-130.f, kTitleY}, {200.f, 60.f}, theme::kStone, 22.f);
  off.bind(&menu, &GuiManager::sound, std::string("Soundoff"));
  off.object().setActive(false);
  menu.LevelSoundBtn = {ew::ref(on.object()), ew::ref(off.object())};
  // Back from the grid is the vehicle picker, which returns here.
  button(area, "LevelsBack", "BACK", {0.f, 0.f}, {130.f, kTitleY}, {200.f, 60.f}, theme::kStone).bind(&grid, &GuiManagers::backfromLevel);
  p.setActive(false);
  menu.NavPanels[GuiManager::kLevels] = ew::ref(p);
}

void buildPromoPanel(ew::SceneObject& canvas, GuiManager& menu) {
  ew::SceneObject& p = panel(canvas, kPromoPanel, true);
  title(p, "MORE FROM THE EMBERWING TEAM", {0.5f, 0.f}, {0.f, kTitleY}, 44.f);
  auto& promo = p.add<promoads>();
  const char* names[5] = {"SKYFORGE", "STORM RIDERS", "LAVA RUN", "CLOUD KEEP", "WYRM TRIALS"};
  void (promoads::*ops[5])() = {&promoads::openPromo1, &promoads::openPromo2, &promoads::openPromo3, &promoads::openPromo4,
                                &promoads::openPromo5};
  for (int i = 0; i < 5; ++i)
    button(p, "Promo" + std::to_string(i + 1), names[i], {0.5f, 0.f}, {60.f, kTitleY + 80.f + 74.f * float(i)}, {360.f, 62.f}, theme::kGold)
        .bind(&promo, ops[i]);
  button(p, "PromoClose", "CLOSE", {0.5f, 0.f}, {60.f, kTitleY + 80.f + 74.f * 5.f + 10.f}, {220.f, 62.f}, theme::kStone).bind(&menu, &GuiManager::MainGui, std::string("back"));
  p.setActive(false);
  menu.NavPanels[GuiManager::kAux] = ew::ref(p);
}

// The online board over the main panel, with its own way back.
ew::SceneObject& buildBoardPanel(ew::SceneObject& canvas, const ew::Ref<ew::SceneObject>& mainPanel) {
  ew::SceneObject& p = panel(canvas, "BoardPanel", true);
  LeaderboardPanel& board = buildLeaderboardPanel(p);
  // In the row of NAME and REFRESH, under the short column of the player's place.
  button(board.object(), "BoardBack", "BACK", {1.f, 1.f}, {-395.f, -60.f}, {130.f, 60.f}, theme::kStone, 24.f).onClick = [main = mainPanel, self = ew::ref(p)] {
    setShown(self, false);
    setShown(main, true);
  };
  p.setActive(false);
  return p;
}

void buildExitPanel(ew::SceneObject& canvas, GuiManager& menu) {
  ew::SceneObject& p = panel(canvas, kExitPanel, true);
  plate(p, "ExitPlate", {0.5f, 0.5f}, {0.f, 0.f}, {640.f, 300.f});
  caption(p, "ExitQuestion", "LEAVE EMBERWING?", {0.5f, 0.5f}, {0.f, -60.f}, {600.f, 60.f}, 44.f, theme::kTitle, true);
  button(p, "YesButton", "YES", {0.5f, 0.5f}, {-130.f, 60.f}, {200.f, 70.f}, theme::kRed).bind(&menu, &GuiManager::MainGui, std::string("yes"));
  button(p, "NoButton", "NO", {0.5f, 0.5f}, {130.f, 60.f}, {200.f, 70.f}, theme::kTeal).bind(&menu, &GuiManager::MainGui, std::string("back"));
  p.setActive(false);
  menu.NavPanels[GuiManager::kExit] = ew::ref(p);
}

void buildNetworkNotice(ew::SceneObject& canvas, GuiManager& menu) {
  ew::SceneObject& n = canvas.addChild("NetworkError");
  caption(n, "NetworkErrorText", "No connection: videos are not available", {0.5f, 0.f}, {0.f, kTitleY + 260.f}, {800.f, 40.f}, 26.f, theme::kRed, true);
  n.setActive(false);
  menu.networkerror = ew::ref(n);
}

}  // namespace

void buildMainMenuScene(ew::Scene& s) {
  addSoundPlayer(s);  // the run's player, also when the game was started on this screen
  addBackgroundMusic(s);
  ew::SceneObject& controller = s.create("GuiManager");
  auto& menu = controller.add<GuiManager>();
  controller.add<MenuBackKey>().menu = ew::ref(menu);
  menu.Enviro = ew::ref(buildMenuBackdrop(s));
  buildCameras(s, menu);
  buildDragons(s, menu);

  ew::SceneObject& ui = canvas(s);
  buildMainPanel(ui, menu);
  buildDragonPanel(ui, menu);
  buildLevelPanel(ui, menu);
  buildPromoPanel(ui, menu);
  buildExitPanel(ui, menu);
  ew::SceneObject& loadingP = loadingPanel(ui, kLoadingPanel, "Calibrate when the course appears: hold your device the way you like to fly");
  loadingP.setActive(false);
  menu.NavPanels[GuiManager::kLoading] = ew::ref(loadingP);
  buildNetworkNotice(ui, menu);
  ui.addChild("Focus").add<ew::FocusNavigator>().stretch();

  // Our other titles: the auxiliary panel over the main panel.
  s.find("OurTitlesButton")->get<ew::Button>()->onClick = [main = menu.NavPanels[GuiManager::kMain], promo = menu.NavPanels[GuiManager::kAux]] {
    setShown(main, false);
    setShown(promo, true);
  };

  // The online board: its own panel over the main one.
  ew::SceneObject& board = buildBoardPanel(ui, menu.NavPanels[GuiManager::kMain]);
  s.find("ScoresButton")->get<ew::Button>()->onClick = [main = menu.NavPanels[GuiManager::kMain], board = ew::ref(board)] {
    setShown(main, false);
    setShown(board, true);
  };

  // The options: their own panel over the main one; back (or Escape) returns.
  OptionsPanel& options = buildOptionsPanel(ui);
  options.object().setActive(false);
  s.find("OptionsButton")->get<ew::Button>()->onClick = [main = menu.NavPanels[GuiManager::kMain], o = ew::ref(options.object())] {
    setShown(main, false);
    setShown(o, true);
  };
  options.onBack = [main = menu.NavPanels[GuiManager::kMain], o = ew::ref(options.object())] {
    setShown(o, false);
    setShown(main, true);
  };

  // The level grid's own panels are the menu's: main, the grid area, the exit question, loading.
  auto* grid = menu.NavPanels[GuiManager::kLevels]->get<GuiManagers>();
  grid->Guipanels = {menu.NavPanels[GuiManager::kMain], ew::ref(s.find("GridArea")), menu.NavPanels[GuiManager::kExit],
                     menu.NavPanels[GuiManager::kLoading]};
}

}  // namespace emberwing
