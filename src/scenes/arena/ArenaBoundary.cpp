/*
 * Measures how far the player is past a circle around the centre, and both the timed damage and
 * the on-screen warning hang on that one distance. Both also stop when the HUD is in a mode other
 * than play.
 */
#include "scenes/arena/ArenaBoundary.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Gui.h"
#include "hud/GameUI.h"
#include "platform/kit/DamageManager.h"

namespace emberwing {

namespace {

// Height is dropped, and world z becomes the y of the result.
ew::Vec2 flat(const ew::Vec3& v) { return {v.x, v.z}; }

// Without a HUD the fight counts as in play, so the edge still burns.
bool inPlay(const ew::Ref<GameUI>& hud) {
  const GameUI* h = hud.get();
  return !h || h->Mode == GameUI::kPlay;
}

}  // namespace

float ArenaBoundary::outside() const {
  const ew::SceneObject* p = Player.get();
  if (!p) return 0.f;
  // Without a centre object the circle lies around the world origin. A player at x 3000, z 0 is
  // then 400 outside a radius of 2600, at any height.
  const ew::Vec3 c = Center ? Center->transform().position() : ew::Vec3(0.f);
  return std::max(0.f, glm::length(flat(p->transform().position()) - flat(c)) - Radius);
}

void ArenaBoundary::update() {
  const double now = time().time;
  if (outside() <= 0.f || !inPlay(Hud)) {
    // Pushed ahead every frame while inside or out of play, so the first burn comes a full
    // interval after crossing the edge.
    nextBurn_ = now + BurnEvery;
    return;
  }
  if (now < nextBurn_) return;
  // Counted from now and not from the missed moment, so a long frame costs one burn, not several.
  nextBurn_ = now + BurnEvery;
  // Player needs no test here, because outside() is 0 without one.
  if (auto* armour = Player->get<platform::DamageManager>(); armour && !armour->dead()) armour->ApplyDamage(BurnDamage);
}

// The warning across the top, and which way to turn: the fight's side relative to the nose.
void ArenaBoundary::onGui() {
  if (outside() <= 0.f || !inPlay(Hud)) return;
  ew::Gui* gui = ew::Gui::of(engine());
  if (!gui) return;
  const ew::Vec2 screen = gui->screenSize();
  const float u = hudScale(screen);
  const ew::Transform& t = Player->transform();
  const ew::Vec3 c = Center ? Center->transform().position() : ew::Vec3(0.f);
  const ew::Vec2 toFight = flat(c - t.position()), nose = flat(t.forward());
  const float side = nose.x * toFight.y - nose.y * toFight.x;  // > 0: the fight is to the left
  const bool ahead = glm::dot(nose, toFight) > 0.f;
  std::string text = "OUT OF THE ARENA: THE AIR BURNS";
  // The side value is both lengths times the sine of the angle between them, so 0.3 means about 17
  // degrees off the nose. A fight behind always gets a turn, even with a side near 0.
  std::string arrow = ahead && std::fabs(side) < 0.3f * glm::length(toFight) * glm::length(nose) ? "^  FIGHT AHEAD  ^"
                      : side > 0.f                                                           ? "<<  TURN LEFT"
                                                                                              : "TURN RIGHT  >>";
  ew::Gui::Style s;
  s.alignment = ew::TextAlign::MiddleCenter;
  s.fontSize = int(std::lround(30.f * u));
  s.textColor = {1.f, 0.45f, 0.15f, 1.f};
  const float y = 150.f * u;
  gui->box({screen.x / 2.f - 330.f * u, y - 8.f * u, 660.f * u, 96.f * u}, {0.08f, 0.03f, 0.02f, 0.6f});
  gui->label({0.f, y, screen.x, 40.f * u}, text, s);
  s.textColor = {1.f, 0.85f, 0.3f, 1.f};
  gui->label({0.f, y + 40.f * u, screen.x, 40.f * u}, arrow, s);
}

}  // namespace emberwing
