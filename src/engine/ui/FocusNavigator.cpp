/*
 * Moves a focus between buttons by key, d-pad or stick, and clicks the focused one. update() reads
 * the input and calls move() or activate(), both of which ask reachable() afresh, so panels that
 * open or close are taken into account. The focus is a weak reference that focused() filters, so a
 * button that is gone or not live counts as no focus.
 */
#include "engine/ui/FocusNavigator.h"

#include <SDL2/SDL_gamecontroller.h>

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace ew {

namespace {

Vec2 centre(const Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

// Screen coordinates grow downwards, so Up is negative y.
Vec2 unit(FocusNavigator::Direction d) {
  switch (d) {
    case FocusNavigator::Direction::Up: return {0.f, -1.f};
    case FocusNavigator::Direction::Down: return {0.f, 1.f};
    case FocusNavigator::Direction::Left: return {-1.f, 0.f};
    case FocusNavigator::Direction::Right: break;
  }
  return {1.f, 0.f};
}

}  // namespace

std::vector<Button*> FocusNavigator::reachable() const {
  std::vector<Button*> out;
  UiSystem* ui = UiSystem::of(engine());
  if (!ui) return out;
  for (Widget* w : ui->widgetsInDrawOrder()) {
    auto* b = dynamic_cast<Button*>(w);
    // Only the centre is tested: a button whose centre is covered is left out even if its edges
    // show.
    if (b && b->interactable && ui->widgetAt(centre(b->screenRect())) == b) out.push_back(b);
  }
  return out;
}

Button* FocusNavigator::focused() const {
  Button* b = focused_.get();
  return b && b->live() ? b : nullptr;
}

void FocusNavigator::move(Direction d) {
  const std::vector<Button*> all = reachable();
  if (all.empty()) return;
  Button* from = focused();
  bool fromReachable = false;
  // A focused button that is now covered or not interactable is not in the list, so the move
  // starts over from the top left.
  for (Button* b : all) fromReachable |= b == from;
  if (!fromReachable) {
    // Nothing focused yet: the button nearest the top-left corner.
    Button* best = all.front();
    for (Button* b : all) {
      const Vec2 c = centre(b->screenRect()), bc = centre(best->screenRect());
      // Height counts four times as much as x: a centre at (400, 100) scores 200 and one at (0,
      // 150) scores 150, so the second wins.
      if (c.y + c.x * 0.25f < bc.y + bc.x * 0.25f) best = b;
    }
    focused_ = ref(best);
    return;
  }
  // The nearest button ahead within 45 degrees of the direction, counting sideways distance double
  // so that it keeps to its row or column; failing that, the nearest anywhere ahead.
  const Vec2 dir = unit(d), origin = centre(from->screenRect());
  Button* best = nullptr;
  float bestCost = std::numeric_limits<float>::max();
  bool bestInCone = false;
  for (Button* b : all) {
    if (b == from) continue;
    const Vec2 delta = centre(b->screenRect()) - origin;
    // The dot product gives the distance along the direction, and the cross product below the
    // distance to its side. Buttons behind, or at most one pixel ahead, are passed over, so
    // neighbours in the same row do not count as above or below.
    const float ahead = delta.x * dir.x + delta.y * dir.y;
    if (ahead <= 1.f) continue;
    const float side = std::fabs(delta.x * dir.y - delta.y * dir.x);
    const bool inCone = side <= ahead;
    const float cost = ahead + 2.f * side;
    // A button in the cone beats any outside it, whatever the cost; cost decides only between
    // equals. Moving right, a button 100 ahead and 10 aside costs 120 and beats one 60 ahead and
    // 50 aside, which costs 160.
    if ((inCone && !bestInCone) || (inCone == bestInCone && cost < bestCost)) {
      bestCost = cost;
      best = b;
      bestInCone = inCone;
    }
  }
  if (best) focused_ = ref(best);
}

void FocusNavigator::activate() {
  Button* b = focused();
  if (!b) return;
  // The focus can outlive reachability, for example when a panel opens over the button, so it is
  // checked again before the click.
  for (Button* r : reachable())
    if (r == b) {
      b->click();
      return;
    }
}

bool FocusNavigator::pressed(Direction d) {
  const Input* in = Input::of(engine());
  if (!in) return false;
  switch (d) {
    case Direction::Up: return in->keyDown(Key::Up) || in->controllerButtonDown(SDL_CONTROLLER_BUTTON_DPAD_UP);
    case Direction::Down: return in->keyDown(Key::Down) || in->controllerButtonDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    case Direction::Left: return in->keyDown(Key::Left) || in->controllerButtonDown(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    case Direction::Right: break;
  }
  return in->keyDown(Key::Right) || in->controllerButtonDown(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
}

void FocusNavigator::update() {
  const Input* in = Input::of(engine());
  if (!in) return;
  for (Direction d : {Direction::Up, Direction::Down, Direction::Left, Direction::Right})
    if (pressed(d)) move(d);
  // The stick moves once per push, not every frame it is held.
  const float x = in->controllerAxis(SDL_CONTROLLER_AXIS_LEFTX), y = in->controllerAxis(SDL_CONTROLLER_AXIS_LEFTY);
  int stick = -1;
  if (std::fabs(x) >= stickThreshold || std::fabs(y) >= stickThreshold)
    stick = std::fabs(x) > std::fabs(y) ? (x > 0.f ? int(Direction::Right) : int(Direction::Left))
                                        : (y > 0.f ? int(Direction::Down) : int(Direction::Up));
  // Turning the stick from right to up moves again without passing through the centre; falling
  // below the threshold stores -1, so the next push counts anew.
  if (stick >= 0 && stick != stickHeld_) move(Direction(stick));
  stickHeld_ = stick;
  // This comes after the moves, so a press in the same frame clicks the newly focused button.
  if (in->keyDown(Key::Return) || in->controllerButtonDown(SDL_CONTROLLER_BUTTON_A)) activate();
}

void FocusNavigator::draw(DrawList& out, const Rect& /*px*/, float scale) const {
  Button* b = focused();
  if (!b) return;
  const Rect r = b->screenRect();
  // The frame lies outside the button and is at least one pixel thick: width 4 at scale 0.2 would
  // be 0.8 and becomes 1. The top and bottom bars include the corners and the side bars do not, so
  // a translucent frame has no darker corners.
  const float w = std::max(1.f, frameWidth * scale);
  out.rect({r.x - w, r.y - w, r.w + 2 * w, w}, frameColor);
  out.rect({r.x - w, r.y + r.h, r.w + 2 * w, w}, frameColor);
  out.rect({r.x - w, r.y, w, r.h}, frameColor);
  out.rect({r.x + r.w, r.y, w, r.h}, frameColor);
}

}  // namespace ew
