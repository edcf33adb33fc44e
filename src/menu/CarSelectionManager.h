#pragma once
// The vehicle picker: applies the grid screens' "Sound" setting when it opens; its select and back
// buttons open the main menu, its browse buttons change nothing.
#include "engine/core/Component.h"

namespace emberwing {

class CarSelectionManager : public ew::Component {
 public:
  void start() override;
  void CarslectionBtn();
  void SelectionBack();
  void nextv() {}
  void previousv() {}
};

}  // namespace emberwing
