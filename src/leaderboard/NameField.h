#pragma once
// A one-line text entry for the player's name, typed on the keyboard: letters (Shift for capitals),
// digits, Space and Backspace; Return submits. A tap on the field gives it the keyboard.
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace emberwing {

class NameField : public ew::Widget {
 public:
  std::string text;
  size_t maxLength = 20;
  bool focused = true;
  std::function<void(const std::string&)> onSubmit;

  void update() override;
  void draw(ew::DrawList& out, const ew::Rect& px, float scale) const override;
  bool acceptsPointer() const override { return true; }
  void pointerDown(const ew::Touch&, const ew::Rect&) override { focused = true; }
};

}  // namespace emberwing
