#include "scenes/gameplay/RaceReadouts.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "hud/GhostGap.h"
#include "hud/HudPalette.h"
#include "race/PositionAssigner.h"
#include "state/SettingsSystem.h"
#include "theme/Theme.h"

namespace emberwing {

using ew::Vec2;
using ew::Vec4;

namespace {

constexpr Vec4 kPanelGlass = theme::withAlpha(theme::kGlass, 0.55f);
constexpr Vec4 kGhostColour{0.78f, 0.9f, 1.f, 1.f};  // the ghost's own pale glow

// Widgets laid out from the strip's top-left corner, in reference units.
template <class W>
W& place(ew::SceneObject& parent, const std::string& name, Vec2 topLeft, Vec2 size) {
  ew::SceneObject& o = parent.addChild(name);
  W& w = o.add<W>();
  // With anchors and pivot on the same corner, the position given is the widget's own top-left
  // corner, and a change of size does not move that corner.
  w.anchorMin = w.anchorMax = w.pivot = Vec2(0.f);
  w.anchoredPosition = topLeft;
  w.size = size;
  return w;
}

ew::Text& label(ew::SceneObject& parent, const std::string& name, const char* text, Vec2 at, Vec2 size, float fontSize,
                ew::TextAlign align = ew::TextAlign::MiddleLeft) {
  auto& t = place<ew::Text>(parent, name, at, size);
  t.text = text;
  t.fontSize = fontSize;
  t.align = align;
  t.bold = true;
  return t;
}

// One racer's row: a name and a bar that empties as the racer nears the finish.
ew::Slider& distanceBar(ew::SceneObject& strip, const std::string& name, const char* caption, float y, const Vec4& color) {
  // The label is 20 high and the bar 14, so starting 3 higher puts both on one centre line: at y =
  // 64 the label covers 61 to 81 and the bar 64 to 78, both centred on 71.
  label(strip, name + "Label", caption, {14.f, y - 3.f}, {72.f, 20.f}, 17.f).color = color;
  auto& bar = place<ew::Slider>(strip, name, {90.f, y}, {330.f, 14.f});
  // The bar is a display only: it takes no input, and the fully transparent handle leaves just the
  // fill to see.
  bar.interactable = false;
  bar.minValue = 0.f;
  bar.maxValue = 1.f;
  bar.fillColor = color;
  bar.handleColor = Vec4(0.f);
  return bar;
}

}  // namespace

RaceReadouts buildRaceReadouts(ew::SceneObject& panel) {
  RaceReadouts out;
  const HudPalette& colours = hudPalette(SettingsSystem::current(panel.engine()).colourBlindHud);
  ew::SceneObject& strip = panel.addChild(kRaceReadouts);
  auto& bg = strip.add<ew::Image>();
  bg.color = kPanelGlass;
  bg.anchorMin = bg.anchorMax = bg.pivot = {0.5f, 0.f};
  bg.anchoredPosition = {60.f, 12.f};  // between the health bar and the buttons of the top right
  bg.size = {440.f, 150.f};

  label(strip, "PositionLabel", "POS", {14.f, 8.f}, {50.f, 44.f}, 20.f);
  out.position = &label(strip, kPositionText, "1", {62.f, 2.f}, {40.f, 54.f}, 46.f, ew::TextAlign::MiddleCenter);
  out.position->color = colours.player;
  label(strip, "PositionOf", "/ 4", {104.f, 8.f}, {50.f, 44.f}, 22.f);

  label(strip, "SpeedLabel", "SPEED", {200.f, 4.f}, {80.f, 44.f}, 20.f);
  out.speed = &label(strip, kSpeedText, "0", {290.f, 0.f}, {136.f, 50.f}, 40.f, ew::TextAlign::MiddleRight);
  auto& gauge = place<ew::Slider>(strip, kSpeedGauge, {200.f, 50.f}, {226.f, 12.f});
  gauge.interactable = false;
  gauge.handleColor = Vec4(0.f);
  out.speedGauge = &gauge;

  out.player = &distanceBar(strip, "PlayerDistance", "YOU", 64.f, colours.player);
  for (size_t i = 0; i < 3; ++i)
    out.opponents[i] = &distanceBar(strip, "RivalDistance" + std::to_string(i + 1), ("RIVAL " + std::to_string(i + 1)).c_str(),
                                    84.f + 20.f * float(i), colours.rivals[i]);

  // The gap to the ghost: a small pane of its own just under the strip's left end, up only with a
  // ghost (a sibling of the strip, so the strip keeps its own box).
  ew::SceneObject& pane = panel.addChild(kGhostGapPane);
  auto& pill = pane.add<ew::Image>();
  pill.anchorMin = pill.anchorMax = {0.5f, 0.f};
  pill.pivot = {0.f, 0.f};
  pill.anchoredPosition = {bg.anchoredPosition.x - bg.size.x / 2.f, bg.anchoredPosition.y + bg.size.y + 6.f};
  pill.size = {200.f, 34.f};
  pill.color = kPanelGlass;
  out.ghostGap = &label(pill.object(), kGhostGapText, "GHOST", {14.f, 0.f}, {180.f, 34.f}, 22.f);
  out.ghostGap->color = kGhostColour;
  pill.object().setActive(false);
  auto& gap = strip.add<GhostGap>();
  gap.pill = ew::ref(pill.object());
  gap.text = ew::ref(out.ghostGap);

  auto& position = strip.add<PositionAssigner>();
  position.Player = ew::ref(out.player);
  for (size_t i = 0; i < 3; ++i) (i == 0 ? position.Player1 : i == 1 ? position.Player2 : position.Player3) = ew::ref(out.opponents[i]);
  position.PositionText = ew::ref(out.position);
  out.root = &strip;
  return out;
}

}  // namespace emberwing
