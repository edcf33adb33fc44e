#pragma once
// The vehicle picker: applies the grid screens' "Sound" setting when it opens; its browse buttons
// step between the vehicles on the stand, naming the one shown; its select and back buttons open
// the main menu, which then comes up on its level grid (the road the player came by).
//
// Scene configures: Vehicles (the stands, one shown at a time), Names (one per stand), VehicleName
// (the caption that names the stand shown).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "menu/MenuRefs.h"

namespace emberwing {

class CarSelectionManager : public ew::Component {
 public:
  std::vector<ObjRef> Vehicles;
  std::vector<std::string> Names;
  ew::Ref<ew::Text> VehicleName;

  void start() override;
  void CarslectionBtn();
  void SelectionBack();
  void nextv();
  void previousv();

  int shownVehicle() const { return shown_; }

 private:
  void show(int index);
  void backToGrid();

  int shown_ = 0;
};

}  // namespace emberwing
