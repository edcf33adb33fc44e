/*
 * Draws immediate-mode controls into a per-frame command list and works out button clicks from the
 * touches. Each drawing call goes through freshFrame() first, so whichever comes first in a frame
 * resets the list. A press must outlive the frame, so active_ ties a touch to a button id until
 * the touch ends or vanishes.
 */
#include "engine/ui/Gui.h"

#include <cmath>
#include <functional>

#include "engine/input/Input.h"

namespace ew {

Gui::Gui(Engine& engine) : engine_(&engine) { engine.addSystem(this); }
Gui::~Gui() { engine_->removeSystem(this); }

// Starts the frame's list on the first call of a frame, and forgets presses of vanished touches.
void Gui::freshFrame() {
  // The frame number makes this safe to call repeatedly: only the first call of a frame clears
  // anything.
  const int64_t frame = engine_->time().frameCount;
  if (listFrame_ == frame) return;
  listFrame_ = frame;
  list_.clear();
  releasedThisFrame_.clear();
  const Input* in = Input::of(*engine_);
  std::erase_if(active_, [&](const auto& a) { return !in || !in->touch(a.first); });
}

const DrawList& Gui::drawList() const {
  if (listFrame_ != engine_->time().frameCount) {
    list_.clear();
    // If nothing was drawn this frame the old commands are dropped, and -1 lets a later call still
    // start the frame.
    listFrame_ = -1;
  }
  return list_;
}

Vec2 Gui::screenSize() const {
  const Input* in = Input::of(*engine_);
  return in ? in->screenSize() : Vec2(1280.f, 720.f);
}

uint64_t Gui::idOf(const Rect& r, const std::string& text) const {
  // Buttons have no object, so text and rounded rect identify them: x of 10.2 and 10.4 both hash
  // as 10, while a button that moves further loses its press.
  uint64_t h = std::hash<std::string>{}(text);
  for (float v : {r.x, r.y, r.w, r.h}) h = h * 1000003u ^ uint64_t(int64_t(std::lround(v)));
  return h;
}

void Gui::label(const Rect& r, const std::string& text, const Style& s) {
  freshFrame();
  list_.text(r, text, float(s.fontSize), s.textColor, s.alignment);
}

void Gui::box(const Rect& r, const Vec4& color) {
  freshFrame();
  list_.rect(r, color);
}

void Gui::drawTexture(const Rect& r, std::shared_ptr<const Texture> t, const Vec4& tint) {
  freshFrame();
  if (t) list_.rect(r, tint, std::move(t));
}

bool Gui::button(const Rect& r, const std::string& text) {
  freshFrame();
  const uint64_t id = idOf(r, text);
  bool held = false;
  if (const Input* in = Input::of(*engine_)) {
    for (const Touch& t : in->touches()) {
      if (t.phase == Touch::Phase::Began && r.contains(t.position)) active_[t.id] = id;
      auto a = active_.find(t.id);
      // Touches that began elsewhere are skipped, so sliding onto a button neither holds nor
      // clicks it.
      if (a == active_.end() || a->second != id) continue;
      if (t.phase == Touch::Phase::Ended) {
        active_.erase(a);
        if (r.contains(t.position)) releasedThisFrame_[id] = true;
      } else {
        held = true;
      }
    }
  }
  list_.rect(r, held ? skin.buttonPressedColor : skin.buttonColor);
  list_.text(r, text, float(skin.button.fontSize), skin.button.textColor, skin.button.alignment);
  auto done = releasedThisFrame_.find(id);
  if (done == releasedThisFrame_.end() || !done->second) return false;
  done->second = false;  // reported once per frame
  return true;
}

}  // namespace ew
