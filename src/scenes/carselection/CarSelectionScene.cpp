/*
 * Builds the vehicle picker's screen around one CarSelectionManager. The vehicles are built first,
 * because the picker's lists and the paint swatches both refer to them; the canvas with its
 * buttons follows. Browse, select and back call the picker, while a swatch calls the changetexture
 * of each vehicle directly.
 */
#include "scenes/carselection/CarSelectionScene.h"

#include "audio/BackgroundMusic.h"
#include "audio/Bgsoundscript.h"
#include "engine/core/Scene.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/FocusNavigator.h"
#include "menu/CarSelectionManager.h"
#include "menu/changetexture.h"
#include "presentation/DragonModel.h"
#include "scenes/common/MenuBackdrop.h"
#include "scenes/common/MenuDragons.h"
#include "scenes/common/MenuUi.h"
#include "scenes/common/Paints.h"
#include "scenes/common/VehicleStage.h"

namespace emberwing {

using ew::Vec2;
using namespace menuui;

namespace {

constexpr int kVehicles = 3;

}  // namespace

void buildCarSelectionScene(ew::Scene& s) {
  addSoundPlayer(s);  // the run's player, also when the game was started on this screen
  addBackgroundMusic(s);
  auto& picker = s.create("CarSelectionManager").add<CarSelectionManager>();
  // Three vehicles on the one stand, shown one at a time; each takes the chosen paint.
  std::vector<changetexture*> paints = {&buildVehicleStage(s, 4)};
  for (int n = 2; n <= kVehicles; ++n) paints.push_back(&buildStandVehicle(s, n));
  // Must follow the building above, since the stands are looked up by name. Both lists grow in
  // step, so index 0 is vehicle 1 in each and index 2 is vehicle 3.
  for (int n = 1; n <= kVehicles; ++n) {
    picker.Vehicles.push_back(ew::ref(s.find("Stand" + std::to_string(n))));
    picker.Names.push_back(dragonLook(n).name);
  }

  ew::SceneObject& ui = canvas(s);
  title(ui, "YOUR RIDE", {0.5f, 0.f}, {0.f, kTitleY}, 60.f);
  picker.VehicleName = ew::ref(caption(ui, "VehicleName", "", {0.5f, 0.f}, {0.f, kTitleY + 58.f}, {500.f, 46.f}, 34.f, theme::kGold, true));
  button(ui, "PrevVehicle", "<", {0.f, 0.5f}, {110.f, -40.f}, {100.f, 120.f}, theme::kGold, 56.f).bind(&picker, &CarSelectionManager::previousv);
  button(ui, "NextVehicle", ">", {1.f, 0.5f}, {-110.f, -40.f}, {100.f, 120.f}, theme::kGold, 56.f).bind(&picker, &CarSelectionManager::nextv);

  plate(ui, "PaintPlate", {0.5f, 1.f}, {0.f, kBottomRowY - 100.f}, {10 * 62.f + 30.f, 2 * 62.f + 20.f});
  for (int i = 0; i < changetexture::kPaints; ++i) {
    // Ten swatches to a row, centred on the anchor: i = 13 is column 3 of row 1, so x = (3 - 4.5)
    // * 62 = -93 and y = kBottomRowY - 69.
    const Vec2 pos{(float(i % 10) - 4.5f) * 62.f, kBottomRowY - 131.f + float(i / 10) * 62.f};
    auto& swatch = button(ui, "Paint" + std::to_string(i + 1), "", {0.5f, 1.f}, pos, {54.f, 54.f}, ew::Vec4(1.f));
    // The picture shown and the operation bound below use the same index, so the two lists must
    // keep the same order.
    swatch.texture = vehiclePaints()[size_t(i)];
    // One press paints every vehicle, so the choice stays whichever one is on the stand.
    for (changetexture* p : paints) swatch.bind(p, changetexture::operations()[size_t(i)]);
  }
  button(ui, "SelectButton", "SELECT", {1.f, 1.f}, {-150.f, kBottomRowY}, {240.f, 64.f}, theme::kEmber, 32.f).bind(&picker, &CarSelectionManager::CarslectionBtn);
  auto& back = button(ui, "SelectionBack", "BACK", {0.f, 1.f}, {150.f, kBottomRowY}, {200.f, 64.f}, theme::kStone);
  back.bind(&picker, &CarSelectionManager::SelectionBack);
  // The key is given the button itself, so leaving the screen is bound in one place.
  picker.object().add<ew::BackKey>().back = ew::ref(back);
  ui.addChild("Focus").add<ew::FocusNavigator>().stretch();
}

}  // namespace emberwing
