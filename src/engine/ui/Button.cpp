/*
 * Turns pointer events and direct calls into press, release and click, and draws the button. Each
 * change is reported to the UiSystem before any handler runs. pressed_ pairs the calls: a release
 * without a press does nothing, so cancel and disable can call release() freely.
 */
#include "engine/ui/Button.h"

#include "engine/ui/UiSystem.h"

namespace ew {

void Button::click() {
  if (!live() || !interactable) return;
  const auto handlers = bound_;  // a handler may rebind or destroy this button
  const auto first = onClick;
  report(int(UiSystem::PointerEvent::Click));
  if (first) first();
  for (const auto& h : handlers) h();
}

void Button::press() {
  if (pressed_ || !live() || !interactable) return;
  pressed_ = true;
  report(int(UiSystem::PointerEvent::Press));
  pressChanged(true);
  if (onPress) onPress();
}

void Button::release() {
  if (!pressed_) return;
  pressed_ = false;
  report(int(UiSystem::PointerEvent::Release));
  pressChanged(false);
  if (onRelease) onRelease();
}

void Button::report(int event) const {
  if (UiSystem* ui = UiSystem::of(engine())) ui->buttonEvent(UiSystem::PointerEvent(event), *this);
}

void Button::pointerDown(const Touch&, const Rect&) { press(); }

void Button::pointerUp(const Touch&, const Rect&, bool inside) {
  if (!pressed_) return;
  release();
  // click() checks live() and interactable again, so a button that onRelease has just disabled
  // does not click.
  if (inside) click();
}

void Button::draw(DrawList& out, const Rect& px, float scale) const {
  Vec4 c = color;
  // The tint darkens only the colour; alpha is kept, so a pressed button stays as opaque as
  // before.
  if (pressed_) c = Vec4(Vec3(c) * pressedTint, c.w);
  if (!interactable) c.w *= disabledAlpha;
  if (c.w > 0.f) out.rect(px, c, shownTexture());
  if (!label.empty()) {
    Vec4 lc = labelColor;
    if (!interactable) lc.w *= disabledAlpha;
    out.text(px, label, labelFontSize * scale, lc, TextAlign::MiddleCenter, labelBold);
  }
}

}  // namespace ew
