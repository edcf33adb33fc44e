/*
 * Builds the options panel in code and runs it. The builders create the widgets, store their
 * pointers in the panel and give each control a handler. A handler on the main page passes a small
 * edit to change(), which reads the stored settings, applies the edit, writes them back and
 * redraws the controls through refresh(). The keys page works on the live input bindings instead:
 * listen() arms one slot, update() hands each later frame to bindPressed() until an answer comes,
 * and the result is stored. listenRow_ is the shared state here: it is -1 unless a slot is
 * waiting.
 */
#include "menu/options/OptionsPanel.h"

#include <SDL2/SDL_gamecontroller.h>

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "state/Names.h"
#include "state/SettingsSystem.h"
#include "theme/Theme.h"

namespace emberwing {

using ew::Vec2;
using ew::Vec4;

namespace {

constexpr Vec4 kGlass = theme::withAlpha(theme::kGlass, 0.97f);  // the options hide what they are over
constexpr Vec4 kEmber = theme::kEmber;
constexpr Vec4 kStone = theme::kStone;
constexpr Vec4 kShared = theme::kRed;  // a key two actions share
constexpr Vec4 kListening = theme::kGold;
constexpr float kRowStep = 62.f, kFirstRow = 150.f;
// A step of 34 under buttons 30 high leaves a gap of 4 between rows.
constexpr float kKeyRowStep = 34.f, kFirstKeyRow = 168.f;

// Left-aligned text gets its pivot on the left edge, so pos.x is where the caption starts; with
// another alignment the widget keeps the pivot it was created with.
ew::Text& label(ew::SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, float font,
                ew::TextAlign align = ew::TextAlign::MiddleLeft) {
  auto& t = ew::addWidget<ew::Text>(parent, name, anchor, pos, size);
  t.fontSize = font;
  t.align = align;
  if (align == ew::TextAlign::MiddleLeft) t.pivot = {0.f, 0.5f};
  return t;
}

ew::Button& button(ew::SceneObject& parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos, Vec2 size,
                   Vec4 color = kEmber, float font = 22.f) {
  auto& b = ew::addWidget<ew::Button>(parent, name, anchor, pos, size);
  if (anchor == Vec2(0.f)) b.pivot = {0.f, 0.5f};  // rows: the left edge at x, centred on the row
  b.color = color;
  b.label = caption;
  b.labelFontSize = font;
  b.labelBold = true;
  return b;
}

// Rows count from 0: row 3 lies at 150 + 62 * 3 = 336.
float rowY(int row) { return kFirstRow + kRowStep * float(row); }

// Two columns of settings: a caption, then its control (and a slider's value).
struct Column {
  float label, control;
};
constexpr Column kLeft{50.f, 300.f}, kRight{640.f, 900.f};

// A slider with a step button on either side, so keys and controllers (which move between
// buttons) can set it too.
ew::Slider& slider(ew::SceneObject& page, const char* name, const char* caption, Column col, int row, float lo, float hi, float step,
                   ew::Text*& value) {
  // Lays the parts out from the column's control x. In the left column the down button spans 300
  // to 338, the slider 344 to 480, the up button 486 to 524, and the value starts at 536. The
  // value text is handed back through the reference parameter, for refresh() to fill.
  label(page, std::string(name) + "Label", {0.f, 0.f}, {col.label, rowY(row)}, {260.f, 40.f}, 22.f).text = caption;
  auto& s = ew::addWidget<ew::Slider>(page, name, {0.f, 0.f}, {col.control + 44.f, rowY(row)}, {136.f, 28.f});
  s.pivot = {0.f, 0.5f};
  s.minValue = lo;
  s.maxValue = hi;
  // The click handlers run long after this function returns, so they hold the widget's address and
  // their own copy of step.
  ew::Slider* target = &s;
  button(page, std::string(name) + "Down", "\u2212", {0.f, 0.f}, {col.control, rowY(row)}, {38.f, 38.f}, kStone, 26.f).onClick = [target, step] {
    target->setValue(target->value() - step);
  };
  button(page, std::string(name) + "Up", "+", {0.f, 0.f}, {col.control + 186.f, rowY(row)}, {38.f, 38.f}, kStone, 26.f).onClick = [target, step] {
    target->setValue(target->value() + step);
  };
  value = &label(page, std::string(name) + "Value", {0.f, 0.f}, {col.control + 236.f, rowY(row)}, {70.f, 40.f}, 22.f);
  return s;
}

// "OFF" is only a starting caption; refresh() replaces it, also for the buttons that cycle through
// values instead of switching on and off.
ew::Button& toggle(ew::SceneObject& page, const char* name, const char* caption, Column col, int row) {
  label(page, std::string(name) + "Label", {0.f, 0.f}, {col.label, rowY(row)}, {270.f, 40.f}, 22.f).text = caption;
  return button(page, name, "OFF", {0.f, 0.f}, {col.control, rowY(row)}, {col.control == kLeft.control ? 180.f : 200.f, 42.f});
}

// Accepts null because the panel's widget pointers are null until the main page is built.
void showToggle(ew::Button* b, bool on) {
  if (!b) return;
  b->label = on ? "ON" : "OFF";
  b->color = on ? kEmber : kStone;
}

std::string keyText(const std::optional<ew::Key>& k) { return k ? std::string(ew::keyName(*k)) : "-"; }

// A negative button means unbound. SDL returns no name for a button it doesn't know, which shows
// as "PAD ?"; a known one such as "a" becomes "PAD A".
std::string padText(int button) {
  if (button < 0) return "-";
  const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button));
  std::string s = name ? name : "?";
  // toupper is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return "PAD " + s;
}

// Each settings handler goes through change(), so storing, applying and redrawing happen in one
// place. A toggle flips the value read back from the store, not what its button shows.
void buildMainPage(ew::SceneObject& root, OptionsPanel& p) {
  ew::SceneObject& page = root.addChild("OptionsMain");
  p.mainPage = &page;
  OptionsPanel* self = &p;
  p.music = &slider(page, "MusicSlider", "Music volume", kLeft, 0, 0.f, 100.f, 10.f, p.musicValue);
  // Adding 0.5 before the cut to int rounds to the nearest whole percent: 69.7 is stored as 70,
  // where a bare cast would give 69. The same holds for the other sliders, whose ranges are all
  // non-negative.
  p.music->onValueChanged = [self](float v) { self->change([v](Settings& s) { s.musicVolume = int(v + 0.5f); }); };
  p.effects = &slider(page, "EffectsSlider", "Effects volume", kLeft, 1, 0.f, 100.f, 10.f, p.effectsValue);
  p.effects->onValueChanged = [self](float v) { self->change([v](Settings& s) { s.effectsVolume = int(v + 0.5f); }); };
  p.tilt = &slider(page, "TiltSlider", "Steering sensitivity", kLeft, 2, 50.f, 200.f, 10.f, p.tiltValue);
  p.tilt->onValueChanged = [self](float v) { self->change([v](Settings& s) { s.tiltSensitivity = int(v + 0.5f); }); };
  p.invertTurn = &toggle(page, "InvertTurnButton", "Invert turning", kLeft, 3);
  p.invertTurn->onClick = [self] { self->change([](Settings& s) { s.invertTurn = !s.invertTurn; }); };
  p.invertPitch = &toggle(page, "InvertPitchButton", "Invert climb and dive", kLeft, 4);
  p.invertPitch->onClick = [self] { self->change([](Settings& s) { s.invertPitch = !s.invertPitch; }); };
  p.controls = &slider(page, "ControlSizeSlider", "Touch control size", kLeft, 5, 60.f, 150.f, 10.f, p.controlsValue);
  p.controls->onValueChanged = [self](float v) { self->change([v](Settings& s) { s.controlSize = int(v + 0.5f); }); };
  p.leftHanded = &toggle(page, "LeftHandedButton", "Left-handed controls", kLeft, 6);
  p.leftHanded->onClick = [self] { self->change([](Settings& s) { s.leftHanded = !s.leftHanded; }); };

  p.fullscreen = &toggle(page, "FullscreenButton", "Full screen", kRight, 0);
  p.fullscreen->onClick = [self] { self->change([](Settings& s) { s.fullscreen = !s.fullscreen; }); };
  p.windowSize = &toggle(page, "WindowSizeButton", "Window size", kRight, 1);
  p.windowSize->onClick = [self] {
    // The stored size counts from 1, so the remainder is taken before adding 1. With three sizes
    // the clicks would run 1, 2, 3, 1.
    self->change([](Settings& s) { s.windowSize = s.windowSize % int(std::size(Settings::kWindowSizes)) + 1; });
  };
  p.vsync = &toggle(page, "VsyncButton", "Vertical sync", kRight, 2);
  p.vsync->onClick = [self] { self->change([](Settings& s) { s.vsync = !s.vsync; }); };
  p.fpsCap = &toggle(page, "FpsCapButton", "Frame rate limit", kRight, 3);
  p.fpsCap->onClick = [self] {
    self->change([](Settings& s) {
      const auto& caps = Settings::kFpsCaps;
      // Finds the current cap in the list and moves on to the next, wrapping at the end. A stored
      // value that is not in the list leaves i at the list's size, and the remainder below still
      // gives a valid index.
      size_t i = 0;
      while (i < std::size(caps) && caps[i] != s.fpsCap) ++i;
      s.fpsCap = caps[(i + 1) % std::size(caps)];
    });
  };
  p.showFps = &toggle(page, "ShowFpsButton", "Show the frame rate", kRight, 4);
  p.showFps->onClick = [self] { self->change([](Settings& s) { s.showFps = !s.showFps; }); };
  p.palette = &toggle(page, "PaletteButton", "Colour-blind safe HUD", kRight, 5);
  p.palette->onClick = [self] { self->change([](Settings& s) { s.colourBlindHud = !s.colourBlindHud; }); };
  button(page, "KeysButton", "KEYS AND CONTROLLER", {0.f, 1.f}, {250.f, -50.f}, {330.f, 56.f}).onClick = [self] { self->showKeys(true); };
  // onBack is looked up at the click, not when the page is built, because the host sets it only
  // after buildOptionsPanel returns.
  button(page, "OptionsBack", "BACK", {1.f, 1.f}, {-130.f, -50.f}, {180.f, 56.f}, kStone).onClick = [self] {
    if (self->onBack) self->onBack();
  };
}

// Makes one row for each action, in the order the bindings list them. The captions are
// placeholders until refreshBindings() fills them in.
void buildKeysPage(ew::SceneObject& root, OptionsPanel& p, const ew::Bindings& bindings) {
  ew::SceneObject& page = root.addChild(kKeysPage);
  p.keysPage = &page;
  OptionsPanel* self = &p;
  const float top = kFirstKeyRow - 32.f;
  label(page, "KeyHeadAction", {0.f, 0.f}, {70.f, top}, {300.f, 30.f}, 20.f).text = "ACTION";
  label(page, "KeyHeadKeys", {0.f, 0.f}, {430.f, top}, {300.f, 30.f}, 20.f).text = "KEYS";
  label(page, "KeyHeadPad", {0.f, 0.f}, {860.f, top}, {200.f, 30.f}, 20.f).text = "CONTROLLER";
  for (const std::string& action : bindings.actions()) {
    // The row's index is its place in p.rows after the push_back below. It sets the height, the
    // widget names and what the handlers pass to listen(), so exactly one row must be pushed per
    // pass.
    const size_t i = p.rows.size();
    const float y = kFirstKeyRow + kKeyRowStep * float(i);
    OptionsPanel::BindingRow row;
    row.action = action;
    const std::string id = "Bind" + std::to_string(i + 1);
    label(page, id + "Action", {0.f, 0.f}, {70.f, y}, {340.f, 32.f}, 20.f).text = action;
    for (int slot = 0; slot < 2; ++slot) {
      row.keys[slot] = &button(page, id + "Key" + std::to_string(slot + 1), "-", {0.f, 0.f}, {430.f + 210.f * float(slot), y}, {200.f, 30.f},
                               kStone, 18.f);
      // Captures the index rather than the row: the local row is copied into the vector, whose
      // elements can move as it grows.
      row.keys[slot]->onClick = [self, i, slot] { self->listen(i, slot); };
    }
    row.pad = &button(page, id + "Pad", "-", {0.f, 0.f}, {860.f, y}, {180.f, 30.f}, kStone, 18.f);
    // Slot 2 stands for the controller button; slots 0 and 1 are the two keys.
    row.pad->onClick = [self, i] { self->listen(i, 2); };
    p.rows.push_back(row);
  }
  p.keysPrompt = &label(page, "KeysPrompt", {0.f, 1.f}, {70.f, -50.f}, {560.f, 40.f}, 20.f);
  button(page, "ResetKeys", "DEFAULTS", {1.f, 1.f}, {-330.f, -50.f}, {180.f, 56.f}, kStone).onClick = [self] { self->resetKeys(); };
  button(page, "KeysBack", "BACK", {1.f, 1.f}, {-130.f, -50.f}, {180.f, 56.f}, kStone).onClick = [self] { self->showKeys(false); };
  // Only one of the two pages is active at a time; showKeys() swaps them.
  page.setActive(false);
}

}  // namespace

// --- the panel ----------------------------------------------------------------------------

void OptionsPanel::onEnable() {
  // Each opening starts on the main page with no slot waiting, then reads the settings again, so
  // changes made elsewhere while the panel was hidden show up.
  showKeys(false);
  refresh();
}

// Reads the settings afresh before each edit, so an edit changes its own field and keeps the
// others as stored. The write must come before reload() and refresh(), which are there to pick up
// the new values. Without a preference store nothing changes.
void OptionsPanel::change(const std::function<void(Settings&)>& edit) {
  ew::PrefStore* prefs = engine().prefs();
  if (!prefs) return;
  Settings s = Settings::read(*prefs);
  edit(s);
  s.write(*prefs);
  if (SettingsSystem* system = SettingsSystem::of(engine())) system->reload();
  refresh();
}

// Shows the stored settings, or the defaults when there is no store. Null widgets are skipped.
void OptionsPanel::refresh() {
  const ew::PrefStore* prefs = engine().prefs();
  const Settings s = prefs ? Settings::read(*prefs) : Settings();
  auto show = [](ew::Slider* slider, ew::Text* text, int v, const char* unit) {
    // Moves the slider only when its rounded value differs. A handle dragged to 69.7 already
    // stands for 70 and is not pulled from under the pointer. The test also ends the circle in
    // which setValue reports a change, change() calls refresh() and refresh() sets the slider
    // again.
    if (slider && int(slider->value() + 0.5f) != v) slider->setValue(float(v));
    if (text) text->text = std::to_string(v) + unit;
  };
  show(music, musicValue, s.musicVolume, "%");
  show(effects, effectsValue, s.effectsVolume, "%");
  show(tilt, tiltValue, s.tiltSensitivity, "%");
  showToggle(invertTurn, s.invertTurn);
  showToggle(invertPitch, s.invertPitch);
  showToggle(fullscreen, s.fullscreen);
  showToggle(vsync, s.vsync);
  if (fpsCap) {
    // This is a choice of values with no off state, so it keeps the active colour; the window size
    // below does the same.
    fpsCap->label = std::to_string(s.fpsCap) + " FPS";
    fpsCap->color = kEmber;
  }
  showToggle(showFps, s.showFps);
  show(controls, controlsValue, s.controlSize, "%");
  showToggle(leftHanded, s.leftHanded);
  showToggle(palette, s.colourBlindHud);
  if (windowSize) {
    windowSize->label = std::to_string(s.window().w) + " x " + std::to_string(s.window().h);
    windowSize->color = kEmber;
  }
  refreshBindings();
}

// Redraws every row from the live bindings, because a change to one action can make another
// action's key shared or free again.
void OptionsPanel::refreshBindings() {
  const ew::Input* in = ew::Input::of(engine());
  if (!in) return;
  const ew::Bindings& b = in->bindings();
  for (size_t i = 0; i < rows.size(); ++i) {
    const ew::Binding now = b.binding(rows[i].action);
    for (int slot = 0; slot < 2; ++slot) {
      ew::Button* key = rows[i].keys[slot];
      const auto& k = now.keys[size_t(slot)];
      key->label = keyText(k);
      // The action itself is passed along so that its own use of the key doesn't count as sharing.
      // An empty slot is tested first, as it has no key to look up.
      key->color = k && !b.usingKey(*k, rows[i].action).empty() ? kShared : kStone;
    }
    rows[i].pad->label = padText(now.button);
    rows[i].pad->color = !b.usingButton(now.button, rows[i].action).empty() ? kShared : kStone;
  }
  // Comes after the loop, which would otherwise overwrite the waiting slot's caption and colour.
  if (listenRow_ >= 0) {
    ew::Button* b2 = listenSlot_ < 2 ? rows[size_t(listenRow_)].keys[listenSlot_] : rows[size_t(listenRow_)].pad;
    b2->label = "PRESS...";
    b2->color = kListening;
  }
}

// While a binding listens, the arrow keys and Return are answers, not focus moves or clicks.
void OptionsPanel::holdFocus(bool hold) {
  // Affects every navigator in the engine, including those of the screen that hosts the panel.
  // Each way out of listening must therefore call this with false, or focus stays dead.
  for (ew::FocusNavigator* f : engine().findAll<ew::FocusNavigator>()) f->setEnabled(!hold);
}

void OptionsPanel::showKeys(bool shown) {
  // A set listenRow_ is the sign that focus is being held, so it must be tested before the next
  // line clears it.
  if (listenRow_ >= 0) holdFocus(false);
  listenRow_ = -1;
  if (mainPage) mainPage->setActive(!shown);
  if (keysPage) keysPage->setActive(shown);
  if (keysPrompt) keysPrompt->text = "Pick a key to change it; red keys are shared with another action";
  refreshBindings();
}

// Ignores a row or slot out of range. Calling it while another slot waits simply moves the wait:
// the fields are overwritten and the redraw restores the earlier slot's caption.
void OptionsPanel::listen(size_t row, int slot) {
  if (row >= rows.size() || slot < 0 || slot > 2) return;
  listenRow_ = int(row);
  listenSlot_ = slot;
  if (keysPrompt)
    keysPrompt->text = (slot < 2 ? "Press a key for " : "Press a controller button for ") + rows[row].action + " (Escape: none)";
  listenFrame_ = engine().time().frameCount;
  holdFocus(true);
  refreshBindings();
}

// Also cancels a waiting slot. Without a preference store the defaults still apply to the live
// bindings but are not saved.
void OptionsPanel::resetKeys() {
  ew::Input* in = ew::Input::of(engine());
  ew::PrefStore* prefs = engine().prefs();
  if (!in) return;
  if (listenRow_ >= 0) holdFocus(false);
  listenRow_ = -1;
  in->bindings().resetToDefaults();
  if (prefs) storeBindings(in->bindings(), *prefs);
  if (keysPrompt) keysPrompt->text = "Every action is back on its default keys";
  refreshBindings();
}

// Runs once a frame while a slot waits, so listenRow_ is a valid row here.
void OptionsPanel::bindPressed() {
  ew::Input* in = ew::Input::of(engine());
  if (!in || engine().time().frameCount == listenFrame_) return;  // not the press that started it
  const std::string& action = rows[size_t(listenRow_)].action;
  ew::Bindings& b = in->bindings();
  bool done = false;
  // Tested before the scans, so Escape always empties the slot and is never bound from this page,
  // even when the slot waits for a controller button.
  if (in->keyDown(ew::Key::Escape)) {  // clears the slot
    if (listenSlot_ < 2) b.setKey(action, listenSlot_, std::nullopt);
    else b.setButton(action, -1);
    done = true;
  } else if (listenSlot_ < 2) {
    // Takes the first match in key order if several keys go down in the same frame. A key slot
    // ignores the controller, and a controller slot ignores every key but Escape.
    for (int k = 0; k < ew::kKeyCount && !done; ++k)
      if (in->keyDown(ew::Key(k))) {
        b.setKey(action, listenSlot_, ew::Key(k));
        done = true;
      }
  } else {
    for (int button = 0; button < int(SDL_CONTROLLER_BUTTON_MAX) && !done; ++button)
      if (in->controllerButtonDown(button)) {
        b.setButton(action, button);
        done = true;
      }
  }
  // No answer yet: the slot keeps waiting and focus stays held.
  if (!done) return;
  // Cleared before the redraw at the end, which would otherwise paint the slot as still waiting.
  listenRow_ = -1;
  holdFocus(false);
  if (ew::PrefStore* prefs = engine().prefs()) storeBindings(b, *prefs);
  // Sharing is allowed and only reported. The names are gathered over both keys and the controller
  // button, so an action that shares two of them is listed twice.
  std::string shared;
  const ew::Binding now = b.binding(action);
  for (const auto& k : now.keys)
    if (k)
      for (const std::string& other : b.usingKey(*k, action)) shared += (shared.empty() ? "" : ", ") + other;
  for (const std::string& other : b.usingButton(now.button, action)) shared += (shared.empty() ? "" : ", ") + other;
  if (keysPrompt) keysPrompt->text = shared.empty() ? action + ": set" : action + ": shared with " + shared;
  refreshBindings();
}

void OptionsPanel::update() {
  // Returns before Back is read, so the press that answers or clears a slot doesn't also leave the
  // page.
  if (listening()) {
    bindPressed();
    return;
  }
  const ew::Input* in = ew::Input::of(engine());
  backPressed_ = in && in->actionDown("Back");
}

// Back goes after every update, so that the screen underneath still sees the options up in this
// frame and does not take the same press as its own (resume, pause, back one menu).
void OptionsPanel::lateUpdate() {
  if (!backPressed_) return;
  // Cleared before acting, so one press goes back one step: from the keys page to the main page,
  // or from there to the host.
  backPressed_ = false;
  if (keysPage && keysPage->activeSelf())
    showKeys(false);
  else if (onBack)
    onBack();
}

// --- building -----------------------------------------------------------------------------

OptionsPanel& buildOptionsPanel(ew::SceneObject& parent) {
  ew::SceneObject& root = parent.addChild(kOptionsPanel);
  auto& bg = root.add<ew::Image>();
  bg.anchorAt({0.5f, 0.5f});
  bg.size = {1180.f, 680.f};
  bg.color = kGlass;
  bg.blocksPointer = true;
  // The panel must exist before the pages, whose builders store its address in their handlers.
  auto& panel = root.add<OptionsPanel>();
  auto& title = label(root, "OptionsTitle", {0.5f, 0.f}, {0.f, 60.f}, {800.f, 60.f}, 44.f, ew::TextAlign::MiddleCenter);
  title.text = "OPTIONS";
  title.bold = true;
  title.color = kEmber;
  buildMainPage(root, panel);
  // The rows come from the input system's bindings, so without one no keys page is built and rows
  // stays empty.
  if (const ew::Input* in = ew::Input::of(root.engine())) buildKeysPage(root, panel, in->bindings());
  return panel;
}

void buildOptionsScene(ew::Scene& scene) {
  ew::SceneObject& canvas = scene.create("Canvas");
  canvas.add<ew::Canvas>();
  OptionsPanel& panel = buildOptionsPanel(canvas);
  // The panel brings no focus navigator of its own, so a scene that hosts it has to supply one for
  // keys and controllers.
  canvas.addChild("Focus").add<ew::FocusNavigator>().stretch();
  ew::Engine* engine = &scene.engine();
  panel.onBack = [engine] { engine->loadScene(scene::MainMenu); };
}

}  // namespace emberwing
