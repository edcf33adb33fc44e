/*
 * Drives the arena scene for tests and reads back its state and what it draws. SetUp must come
 * first, as it finds the GUI that the text lookups read; openArena then loads the scene. The
 * accessors search the engine on each call, so they follow a restart, while a reference kept from
 * before it does not. Text lookups read the current draw list, so run a frame after changing
 * state.
 */
#pragma once
// The arena, headless, on a 1280 x 720 screen: opened, calibrated and flying.
#include <optional>

#include "game/e2e_harness.h"
#include "engine/ui/Gui.h"
#include "hud/GameManager.h"
#include "hud/GameUI.h"
#include "hud/Markers.h"
#include "platform/kit/DamageManager.h"
#include "scenes/arena/ArenaScene.h"
#include "arena/ArenaWaves.h"

namespace emberwing::test {

class ArenaGame : public HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    gui = ew::Gui::of(*engine);
    ASSERT_NE(gui, nullptr);
    input->setScreenSize({1280.f, 720.f});
    input->setAcceleration({0.f, 0.f, -1.f});
  }
  // Pass false to leave calibration to an autopilot.
  void openArena(bool calibrated = true) {
    engine->openScene(engine->buildIndexOf(scene::Arena));
    engine->runFrame();
    if (calibrated) calibrate();
    engine->runFrame();
  }
  GameUI& hud() const { return *engine->findFirst<GameUI>(); }
  GameManager& game() const { return *engine->findFirst<GameManager>(); }
  ArenaWaves& waves() const { return *engine->findFirst<ArenaWaves>(); }
  ew::SceneObject& player() const { return engine->findFirst<Plane_Player>()->object(); }
  ew::SceneObject* anyAi() const {
    Plane_AI* ai = engine->findFirst<Plane_AI>();
    return ai ? &ai->object() : nullptr;
  }
  // The text drawn at `r` in this frame's GUI list, if any.
  std::optional<std::string> textAt(const ew::Rect& r) const {
    for (const ew::DrawCommand& c : gui->drawList().commands())
      if (c.kind == ew::DrawCommand::Kind::Text && same(c.rect, r)) return c.text;
    return std::nullopt;
  }
  bool drewText(const std::string& text) const {
    for (const ew::DrawCommand& c : gui->drawList().commands())
      if (c.kind == ew::DrawCommand::Kind::Text && c.text == text) return true;
    return false;
  }
  // A tap: pressed this frame, released the next (two frames run).
  void tap(ew::Vec2 at) {
    // Press and release must carry the same touch id, with a frame between them.
    input->injectTouch(3, at, true);
    engine->runFrame();
    input->injectTouch(3, at, false);
    engine->runFrame();
  }
  // Exact float equality: a rectangle that is merely close does not match.
  static bool same(const ew::Rect& a, const ew::Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

  ew::Gui* gui = nullptr;
};

}  // namespace emberwing::test
