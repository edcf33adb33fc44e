/*
 * Edits a line of text from the keys pressed in each frame and draws it with a trailing underscore
 * while focused. Both steps work on the same text member; without focus or an input system the
 * update leaves it alone.
 */
#include "leaderboard/NameField.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace emberwing {

void NameField::update() {
  ew::Input* in = engine().system<ew::Input>();
  if (!in || !focused) return;
  const bool shift = in->key(ew::Key::LeftShift) || in->key(ew::Key::RightShift);
  // The letter comes from the key's offset from A: C has offset 2, giving 'c', or 'C' with Shift.
  for (int k = int(ew::Key::A); k <= int(ew::Key::Z); ++k)
    if (in->keyDown(ew::Key(k)) && text.size() < maxLength) text += char((shift ? 'A' : 'a') + (k - int(ew::Key::A)));
  for (int k = int(ew::Key::Num0); k <= int(ew::Key::Num9); ++k)
    if (in->keyDown(ew::Key(k)) && text.size() < maxLength) text += char('0' + (k - int(ew::Key::Num0)));
  if (in->keyDown(ew::Key::Space) && !text.empty() && text.size() < maxLength) text += ' ';
  if (in->keyDown(ew::Key::Backspace) && !text.empty()) text.pop_back();
  // Runs after the edits above, so keys pressed in the same frame are included.
  if (in->keyDown(ew::Key::Return) && onSubmit) onSubmit(text);
}

void NameField::draw(ew::DrawList& out, const ew::Rect& px, float scale) const {
  out.rect(px, ew::Vec4(0.12f, 0.1f, 0.14f, 0.95f), nullptr);
  const float pad = 12.f * scale;
  const ew::Rect inner{px.x + pad, px.y, px.w - 2.f * pad, px.h};
  const std::string shown = text + (focused ? "_" : "");
  out.text(inner, shown, 30.f * scale, ew::Vec4(1.f), ew::TextAlign::MiddleLeft, true);
}

}  // namespace emberwing
