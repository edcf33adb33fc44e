#pragma once
// Keyboard and controller focus for pointer-made screens. Each frame it looks at the buttons a
// tap could reach (live, interactable, topmost at their centre, so nothing under a modal panel or
// a lock); the arrow keys, the d-pad or the left stick move the focus to the nearest of them in
// that direction, and Return or controller A clicks the focused one. It draws a frame around it.
//
// Add it as the last widget of a canvas (it draws on top); it never takes the pointer.
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace ew {

class FocusNavigator : public Widget {
 public:
  enum class Direction { Up, Down, Left, Right };
  Vec4 frameColor{1.f, 0.85f, 0.3f, 1.f};
  float frameWidth = 4.f;       // reference units
  float stickThreshold = 0.6f;  // left-stick deflection that counts as a press

  void update() override;
  void draw(DrawList& out, const Rect& px, float scale) const override;

  // Moves the focus; with nothing focused, focuses the top-left reachable button.
  void move(Direction d);
  // Clicks the focused button (when it is still reachable).
  void activate();
  Button* focused() const;
  void focus(Button* b) { focused_ = ref(b); }

  // The buttons a tap could reach now, in draw order.
  std::vector<Button*> reachable() const;

 private:
  bool pressed(Direction d);
  Ref<Button> focused_;
  int stickHeld_ = -1;  // the stick direction held down, so a held stick moves once
};

}  // namespace ew
