/*
 * Builds the level screen as four panels that all exist from the start, with only the main one
 * showing. Nearly every button is bound to the one GuiManagers component, many with a string that
 * tells GuiButtons what was pressed. Once the panels are built, buildLevelsScene hands them to
 * that component and gives PLAY its own handler, which swaps the main panel for the grid.
 */
#include "scenes/levels/LevelsScene.h"

#include "audio/BackgroundMusic.h"
#include "audio/Bgsoundscript.h"
#include "engine/core/Scene.h"
#include "engine/ui/FocusNavigator.h"
#include "menu/GuiManagers.h"
#include "menu/totalCash.h"
#include "scenes/common/LevelGridUi.h"
#include "scenes/common/MenuUi.h"
#include "scenes/common/VehicleStage.h"

namespace emberwing {

using namespace menuui;

namespace {

ew::SceneObject& buildMain(ew::SceneObject& ui, GuiManagers& grid) {
  ew::SceneObject& p = panel(ui, "LevelsMain");
  title(p, "LEVELS", {0.5f, 0.f}, {0.f, kTitleY}, 72.f);
  auto& cash = caption(p, "Cash", "CASH :0", {0.5f, 0.f}, {0.f, kTitleY + 70.f}, {260.f, 50.f}, 30.f, theme::kGold, true);
  cash.object().add<totalCash>().cashtotal = ew::ref(cash);
  // The column on the right, clear of the banner corners and the medium rectangle.
  const ew::Vec2 col{1.f, 0.f}, size{330.f, 62.f}, half{160.f, 62.f};
  // Rows are 74 apart and buttons 62 high, which leaves a gap of 12. Two half buttons, 160 wide
  // and shifted 85 either way, leave 10 between them and so fill the 330 of a full one.
  auto at = [](int row) { return ew::Vec2(-200.f, kTitleY + 20.f + 74.f * float(row)); };
  // buildLevelsScene looks this button up by its name to attach the click handler, so a new name
  // here must be changed there too.
  button(p, "PlayButton", "PLAY", col, at(0), size, theme::kEmber, 36.f).bind(&grid, &GuiManagers::GuiButtons, std::string("Play"));
  button(p, "GarageButton", "GARAGE", col, at(1), size, theme::kTeal).bind(&grid, &GuiManagers::backfromLevel);
  button(p, "RateButton", "RATE US", col, at(2), size, theme::kStone).bind(&grid, &GuiManagers::Openlinks, std::string("Rate"));
  button(p, "ExitButton", "EXIT", col, at(3) - ew::Vec2(85.f, 0.f), half, theme::kRed, 22.f).bind(&grid, &GuiManagers::GuiButtons, std::string("Exit"));
  auto& on = button(p, "SoundOnButton", "SOUND ON", col, at(3) + ew::Vec2(85.f, 0.f), half, theme::kTeal, 22.f);
  on.bind(&grid, &GuiManagers::SoundOn);
  // Shares its spot with SOUND ON, so the two must not be active together. This one starts hidden,
  // and GuiManagers gets refs to both.
  auto& off = button(p, "SoundOffButton", "SOUND OFF", col, at(3) + ew::Vec2(85.f, 0.f), half, theme::kStone, 22.f);
  off.bind(&grid, &GuiManagers::SoundOff);
  off.object().setActive(false);
  grid.Sound_On = ew::ref(on.object());
  grid.Sound_Off = ew::ref(off.object());
  return p;
}

ew::SceneObject& buildGrid(ew::SceneObject& ui, GuiManagers& grid) {
  ew::SceneObject& p = panel(ui, "GridPanel", true);
  title(p, "CHOOSE A LEVEL", {0.5f, 0.f}, {0.f, kTitleY}, 56.f);
  // The grid is built inside this panel, so hiding the panel hides the level buttons with it.
  buildLevelGrid(p, grid);
  button(p, "GridBack", "BACK", {0.f, 0.f}, {130.f, kTitleY}, {200.f, 60.f}, theme::kStone).bind(&grid, &GuiManagers::GuiButtons, std::string("Back"));
  p.setActive(false);
  return p;
}

// Builds the exit question, hidden at first. Both answers go through GuiButtons, told apart only
// by their strings, so the spelling has to agree with what GuiButtons expects.
ew::SceneObject& buildExit(ew::SceneObject& ui, GuiManagers& grid) {
  ew::SceneObject& p = panel(ui, "ExitPanel", true);
  plate(p, "ExitPlate", {0.5f, 0.5f}, {0.f, 0.f}, {640.f, 300.f});
  caption(p, "ExitQuestion", "LEAVE EMBERWING?", {0.5f, 0.5f}, {0.f, -60.f}, {600.f, 60.f}, 44.f, theme::kTitle, true);
  button(p, "YesButton", "YES", {0.5f, 0.5f}, {-130.f, 60.f}, {200.f, 70.f}, theme::kRed).bind(&grid, &GuiManagers::GuiButtons, std::string("Yes"));
  button(p, "NoButton", "NO", {0.5f, 0.5f}, {130.f, 60.f}, {200.f, 70.f}, theme::kTeal).bind(&grid, &GuiManagers::GuiButtons, std::string("No"));
  p.setActive(false);
  return p;
}

}  // namespace

void buildLevelsScene(ew::Scene& s) {
  addSoundPlayer(s);  // the run's player, also when the game was started on this screen
  addBackgroundMusic(s);
  // Created before the panels because their builders bind buttons straight to its address.
  auto& grid = s.create("GuiManagers").add<GuiManagers>();
  buildVehicleStage(s, 0);
  ew::SceneObject& ui = canvas(s);
  ew::SceneObject& main = buildMain(ui, grid);
  ew::SceneObject& gridPanel = buildGrid(ui, grid);
  ew::SceneObject& exit = buildExit(ui, grid);
  ew::SceneObject& load = loadingPanel(ui, "LoadingPanel", "Calibrate when the course appears");
  load.setActive(false);
  // The order matters: main, grid, exit question, loading. The main menu fills the same table in
  // this order for its own level grid.
  grid.Guipanels = {ew::ref(main), ew::ref(gridPanel), ew::ref(exit), ew::ref(load)};
  // "Play" only clicks in the grid's own table; showing the grid is this screen's part.
  s.find("PlayButton")->get<ew::Button>()->onClick = [main = ew::ref(main), gridPanel = ew::ref(gridPanel)] {
    // The handler holds refs of its own, since the local references of buildLevelsScene are gone
    // by the time PLAY is pressed.
    setShown(main, false);
    setShown(gridPanel, true);
  };
  ui.addChild("Focus").add<ew::FocusNavigator>().stretch();
}

}  // namespace emberwing
