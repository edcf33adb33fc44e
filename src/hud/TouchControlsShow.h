#pragma once
// Shows the on-screen flight controls only while the player flies by touch (or the mouse): a key
// press or a controller hides them so they do not cover the race, the next touch brings them back.
// Hidden controls stay live, so the keyboard, a controller and input scripts still reach them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widget.h"

namespace emberwing {

class TouchControlsShow : public ew::Component {
 public:
  void add(ew::Widget& w) { controls_.push_back(ew::ref(&w)); }
  void update() override;
  bool shown() const { return shown_; }

 private:
  void show(bool on);
  std::vector<ew::Ref<ew::Widget>> controls_;
  bool shown_ = true;
};

}  // namespace emberwing
