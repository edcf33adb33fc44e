#pragma once
// Two widgets the menu screens draw themselves: the padlock over a locked control and the
// loading bar.
#include <string>

#include "engine/ui/Widget.h"

namespace emberwing::menuui {

// A padlock over a locked control; it swallows taps so the control below cannot be pressed.
class LockBadge : public ew::Widget {
 public:
  std::string label;  // what it locks, drawn over the control's own caption ("7"); empty: the padlock alone
  float labelFontSize = 40.f;
  LockBadge() { blocksPointer = true; }
  void draw(ew::DrawList& out, const ew::Rect& px, float scale) const override;
};

// A bar that fills up over `seconds` of real frames (it counts frames at 60 per second, so it
// keeps moving while the game is paused).
class LoadingBar : public ew::Widget {
 public:
  float seconds = 1.7f;
  void update() override { frames_ += 1; }
  void draw(ew::DrawList& out, const ew::Rect& px, float scale) const override;

 private:
  int frames_ = 0;
};

}  // namespace emberwing::menuui
