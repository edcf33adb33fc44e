#pragma once
// A pressable image. A click is a pointer press and release inside the same button (the UI
// system detects it) or a call to click(). Handlers run only while the button is live and
// interactable; bound handlers hold a weak reference to their target and do nothing once it is gone.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace ew {

class Button : public Image {
 public:
  bool interactable = true;
  std::function<void()> onClick;
  std::function<void()> onPress, onRelease;  // pointer press and release

  std::string label;  // optional caption, drawn centred
  float labelFontSize = 24.f;
  Vec4 labelColor{0.1f, 0.1f, 0.1f, 1.f};
  bool labelBold = false;
  float pressedTint = 0.8f;     // colour factor while pressed
  float disabledAlpha = 0.5f;   // alpha factor while not interactable

  template <class C>
  void bind(C* target, void (C::*fn)()) {
    Ref<C> r = ref(target);
    bound_.push_back([r, fn] {
      if (C* t = r.get()) (t->*fn)();
    });
  }
  template <class C>
  void bind(C* target, void (C::*fn)(const std::string&), std::string arg) {
    Ref<C> r = ref(target);
    bound_.push_back([r, fn, arg = std::move(arg)] {
      if (C* t = r.get()) (t->*fn)(arg);
    });
  }
  template <class C>
  void bind(C* target, void (C::*fn)(int), int arg) {
    Ref<C> r = ref(target);
    bound_.push_back([r, fn, arg] {
      if (C* t = r.get()) (t->*fn)(arg);
    });
  }
  void clearBindings() { bound_.clear(); }

  // What a tap does: onClick, then the bound handlers in binding order.
  void click();
  // Pointer press and release without a pointer (input scripts); release does not click.
  void press();
  void release();
  bool pressed() const { return pressed_; }

  void draw(DrawList& out, const Rect& px, float scale) const override;
  bool acceptsPointer() const override { return true; }  // blocks what lies beneath even when not interactable
  void pointerDown(const Touch& t, const Rect& px) override;
  void pointerUp(const Touch& t, const Rect& px, bool inside) override;
  void pointerCancel() override { release(); }
  void onDisable() override { release(); }

 protected:
  // For subclasses: the press state changed (before onPress / onRelease run).
  virtual void pressChanged(bool /*down*/) {}

 private:
  void report(int event) const;  // tells the UiSystem's observer (the input recorder)
  std::vector<std::function<void()>> bound_;
  bool pressed_ = false;
};

}  // namespace ew
