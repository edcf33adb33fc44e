/*
 * Builds the whole gameplay interface under one canvas and returns pointers to the parts that
 * other code has to bind or update. The control panel comes first, then the calibration panel,
 * then the panels from GameplayPanels.h, and each builder fills its own fields of the same
 * GameplayUi. The control panel is built complete but switched off, while the calibration panel is
 * left on, so the player meets calibration first. Apart from the view toggle, the buttons built
 * here are only styled and get no handler; whoever receives the struct has to bind them.
 */
#include "scenes/common/GameplayUi.h"

#include <initializer_list>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "flight/camerabtn.h"
#include "menu/racebtnSpeedup.h"
#include "platform/touch/TouchControls.h"
#include "scenes/common/GameplayPanels.h"
#include "hud/ControlLayout.h"
#include "hud/HudPalette.h"
#include "hud/TouchControlsShow.h"
#include "state/SettingsSystem.h"
#include "theme/Theme.h"

namespace emberwing {

using ew::Vec2;
using ew::Vec4;

namespace {

constexpr Vec4 kDarkGlass = theme::withAlpha(theme::kGlass, 0.72f);


// The common look for buttons here. It sets every label to 26 units, so a caller that wants
// another size must change it after this call, as roundControl does.
void styleButton(ew::Button& b, const char* caption, Vec4 color) {
  b.color = color;
  b.label = caption;
  b.labelFontSize = 26.f;
  b.labelBold = true;
}

void buildCalibrationPanel(ew::SceneObject& canvas, GameplayUi& ui) {
  ew::SceneObject& panel = canvas.addChild(kPanelAdjust);
  auto& bg = panel.add<ew::Image>();
  bg.stretch();
  bg.color = kDarkGlass;
  // The glass covers the full screen and takes the pointer, so a press that misses CALIBRATE does
  // not fall through to widgets drawn beneath it.
  bg.blocksPointer = true;
  auto& title = ew::addWidget<ew::Text>(panel, "Title", {0.5f, 0.35f}, {0.f, 0.f}, {1000.f, 60.f});
  title.text = "Hold your device the way you like to fly";
  title.fontSize = 40.f;
  title.bold = true;
  auto& hint = ew::addWidget<ew::Text>(panel, "Hint", {0.5f, 0.45f}, {0.f, 0.f}, {1000.f, 40.f});
  hint.text = "That attitude becomes level flight";
  hint.fontSize = 26.f;
  auto& calibrate = ew::addWidget<ew::Button>(panel, kCalibrateButton, {0.5f, 0.62f}, {0.f, 0.f}, {320.f, 90.f});
  styleButton(calibrate, "CALIBRATE", theme::kEmber);
  // The button is only handed out through `ui`; nothing happens on a press until it is bound.
  ui.panelAdjust = &panel;
  ui.calibrate = &calibrate;
}

// The flight controls: small translucent discs in the bottom corners, clear of the race read-outs.
void roundControl(ew::Button& b, const char* caption, Vec4 color, float fontSize) {
  styleButton(b, caption, color);
  b.round = true;
  // Has to follow styleButton, which has just set the size to 26.
  b.labelFontSize = fontSize;
  b.labelColor = {1.f, 1.f, 1.f, 0.9f};
}

// The labels that sit straight on the picture (no backing strip) carry a dark outline, so they
// read over pale sand and snow as well as over lava.
constexpr Vec4 kLabelOutline{0.06f, 0.04f, 0.03f, 0.85f};

// Returns both texts so that buildControls can pass them on as one group and they are arranged
// together with the controls. Only the number goes into `ui`, since the label never changes here.
std::vector<ew::Widget*> buildBoostCounter(ew::SceneObject& panel, GameplayUi& ui) {
  // "BOOST ×" then the stored count, which the dragon writes into the `BOOST` text.
  auto& label = ew::addWidget<ew::Text>(panel, "BoostLabel", {1.f, 1.f}, {-212.f, -222.f}, {120.f, 36.f});
  label.text = "BOOST \u00d7";
  label.align = ew::TextAlign::MiddleRight;
  label.fontSize = 26.f;
  label.bold = true;
  label.color = {1.f, 0.85f, 0.3f, 1.f};
  label.outline = kLabelOutline;
  auto& count = ew::addWidget<ew::Text>(panel, "BOOST", {1.f, 1.f}, {-160.f, -222.f}, {52.f, 36.f});
  count.text = "0";
  // Left-aligned against the right-aligned label, so extra digits grow away from the "×" instead
  // of into it.
  count.align = ew::TextAlign::MiddleLeft;
  count.fontSize = 30.f;
  count.bold = true;
  count.color = {1.f, 0.85f, 0.3f, 1.f};
  count.outline = kLabelOutline;
  ui.boostCount = &count;
  return {&label, &count};
}

void buildControls(ew::SceneObject& canvas, GameplayUi& ui) {
  ew::SceneObject& panel = canvas.addChild(kGamePlayPanel);
  panel.add<ew::Image>().color = Vec4(0.f);  // a full-screen holder; draws nothing
  panel.get<ew::Image>()->stretch();
  // Receives the five touch controls further down, once they exist.
  auto& autoHide = panel.add<TouchControlsShow>();

  auto& stick = ew::addWidget<platform::VirtualStick>(panel, "Stick", {0.f, 1.f}, {36.f, -36.f}, {170.f, 170.f});
  stick.pivot = {0.f, 1.f};
  stick.baseColor = {1.f, 1.f, 1.f, 0.18f};
  stick.knobColor = {1.f, 1.f, 1.f, 0.45f};

  auto& fire1 = ew::addWidget<platform::VirtualButton>(panel, kFireButton, {1.f, 1.f}, {-30.f, -30.f}, {120.f, 120.f});
  fire1.buttonName = "Fire1";
  roundControl(fire1, "FIRE", {0.95f, 0.3f, 0.1f, 0.5f}, 24.f);
  auto& fire2 = ew::addWidget<platform::VirtualButton>(panel, "Fire2", {1.f, 1.f}, {-165.f, -30.f}, {80.f, 80.f});
  fire2.buttonName = "Fire2";
  roundControl(fire2, "SWAP", {0.6f, 0.4f, 0.9f, 0.5f}, 18.f);

  auto& speed = ew::addWidget<racebtnSpeedup>(panel, kSpeedUpButton, {1.f, 1.f}, {-30.f, -165.f}, {100.f, 100.f});
  roundControl(speed, "SPEED", {0.2f, 0.75f, 0.95f, 0.5f}, 20.f);

  auto& boost = ew::addWidget<ew::Button>(panel, kBoostButton, {1.f, 1.f}, {-160.f, -125.f}, {86.f, 86.f});
  roundControl(boost, "BOOST", {1.f, 0.8f, 0.2f, 0.55f}, 18.f);
  const std::vector<ew::Widget*> boostCounter = buildBoostCounter(panel, ui);

  // Just the stick and the four round buttons are registered. The boost counter, the health bar
  // and the view button are left out, so a new touch control must be added to this list as well as
  // to the arrangement below.
  for (ew::Widget* w : std::initializer_list<ew::Widget*>{&stick, &fire1, &fire2, &speed, &boost}) autoHide.add(*w);
  const Settings chosen = SettingsSystem::current(panel.engine());
  // The offsets given above are starting values; this call gets the groups in a fixed order
  // (stick, fire, swap, speed, boost, counter) with the player's size and hand. The size is stored
  // in percent, so 100 becomes a scale of 1.0 and 80 becomes 0.8. Both settings are read once,
  // while the panel is being built.
  arrangeFlightControls({{&stick}, {&fire1}, {&fire2}, {&speed}, {&boost}, boostCounter}, float(chosen.controlSize) / 100.f, chosen.leftHanded);

  auto& healthLabel = ew::addWidget<ew::Text>(panel, "HealthLabel", {0.f, 0.f}, {30.f, 24.f}, {120.f, 30.f});
  healthLabel.pivot = {0.f, 0.f};
  healthLabel.text = "HEALTH";
  healthLabel.align = ew::TextAlign::MiddleLeft;
  healthLabel.fontSize = 22.f;
  healthLabel.outline = kLabelOutline;
  auto& health = ew::addWidget<ew::Slider>(panel, "Health", {0.f, 0.f}, {140.f, 28.f}, {320.f, 22.f});
  health.pivot = {0.f, 0.f};
  health.minValue = 0.f;
  health.maxValue = 100.f;
  // A read-out only: the player cannot drag it. The range of 0 to 100 is set before the value, so
  // the 100 below means a full bar.
  health.interactable = false;
  health.fillColor = hudPalette(SettingsSystem::current(panel.engine()).colourBlindHud).health;
  health.setValue(100.f);

  auto& view = ew::addWidget<ew::Button>(panel, "ViewToggle", {1.f, 0.f}, {-30.f, 24.f}, {110.f, 60.f});
  view.pivot = {1.f, 0.f};
  styleButton(view, "VIEW", {0.9f, 0.9f, 0.9f, 0.6f});
  // The toggle component lives on the button's own object, so it exists exactly where its handler
  // is bound.
  auto& toggle = view.object().add<camerabtn>();
  view.bind(&toggle, &camerabtn::camerabtnz);

  buildPlayButtons(panel, ui);
  panel.setActive(false);  // shown by the calibration
  // Plain pointers to objects the scene holds; they are good only while those objects exist. The
  // boost entry is the button's scene object, not the button, unlike the entries around it.
  ui.gamePlayPanel = &panel;
  ui.boostButton = &boost.object();
  ui.speedUp = &speed;
  ui.health = &health;
  ui.viewToggle = &view;
  ui.fire = &fire1;
}

}  // namespace

GameplayUi buildGameplayUi(ew::Scene& scene) {
  GameplayUi ui;
  ew::SceneObject& canvas = scene.create("Canvas");
  canvas.add<ew::Canvas>();
  buildControls(canvas, ui);
  buildCalibrationPanel(canvas, ui);  // after the controls: drawn on top of them
  buildGameplayPanels(canvas, ui);
  return ui;
}

}  // namespace emberwing
