#pragma once
// The dragon panel's word on buying: an unlock control the balance cannot pay for is dimmed and a
// note says how many coins are missing and where to get them; a purchase is celebrated for a
// moment with the dragon's name and the fanfare. The unlock itself stays the menu's.
//
// Scene configures: BuyBtn (the unlock controls of dragons 2, 3 and 4), Note and Cheer (texts).
#include <array>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "menu/MenuRefs.h"

namespace emberwing {

class BuyHint : public ew::Component {
 public:
  static constexpr int kCheerFrames = 150;  // 2.5 s at 60 frames a second, also while paused

  std::array<ObjRef, 3> BuyBtn;
  ew::Ref<ew::Text> Note, Cheer;

  void start() override;
  void update() override;

 private:
  void dimUnaffordable(int balance);
  void cheerNewUnlocks();

  std::array<bool, 3> owned_{};
  int cheerLeft_ = 0;
};

}  // namespace emberwing
