#pragma once
// A one-line text entry for the player's name. Text comes from the platform's text input, so any
// keyboard layout or input method can type any script (on a phone, focusing the field brings up
// its keyboard); Left, Right, Home and End move the cursor, Backspace and Delete erase around it,
// Return submits. A tap on the field gives it the keyboard.
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace emberwing {

class NameField : public ew::Widget {
 public:
  std::string text;      // UTF-8
  size_t maxLength = 20;  // characters (code points), as the score service counts them
  bool focused = true;
  std::function<void(const std::string&)> onSubmit;

  // The cursor, as a byte offset into `text` on a character boundary (past the end after any
  // outside change of `text`).
  size_t cursor() const;

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void draw(ew::DrawList& out, const ew::Rect& px, float scale) const override;
  bool acceptsPointer() const override { return true; }
  void pointerDown(const ew::Touch&, const ew::Rect&) override { focused = true; }

 private:
  void insert(const std::string& typed);
  void editKeys();
  size_t cursor_ = std::string::npos;  // npos: at the end
  std::string lastText_;               // to notice `text` being set from outside
};

}  // namespace emberwing
