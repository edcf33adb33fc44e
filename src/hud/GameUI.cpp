#include "hud/GameUI.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Texture.h"
#include "flight/MouseLock.h"
#include "flight/PlayerController.h"
#include "hud/GameManager.h"
#include "platform/kit/DamageManager.h"
#include "platform/kit/WeaponController.h"
#include "platform/touch/TouchControls.h"
#include "state/Names.h"

namespace emberwing {

namespace {

// Draws with the HUD's own skin for the length of a pass, keeping what the pass set on it.
class SkinInUse {
 public:
  SkinInUse(ew::Gui& gui, ew::Gui::Skin* own) : gui_(gui), own_(own) {
    if (!own_) return;
    saved_ = gui_.skin;
    gui_.skin = *own_;
  }
  ~SkinInUse() {
    if (!own_) return;
    *own_ = gui_.skin;
    gui_.skin = saved_;
  }
  SkinInUse(const SkinInUse&) = delete;
  SkinInUse& operator=(const SkinInUse&) = delete;

 private:
  ew::Gui& gui_;
  ew::Gui::Skin* own_;
  ew::Gui::Skin saved_;
};

void setLabel(ew::Gui& gui, ew::TextAlign align, int fontSize) {
  gui.skin.label.alignment = align;
  gui.skin.label.fontSize = fontSize;
}

constexpr ew::Vec4 kMenuShade{0.f, 0.f, 0.f, 0.5f};

ew::Rect rect(int x, int y, int w, int h) { return {float(x), float(y), float(w), float(h)}; }

}  // namespace

std::optional<std::string> weaponReadout(const platform::WeaponLauncher& l) {
  if (l.infiniteAmmo) return std::nullopt;
  const float p = l.reloadProgress();
  if (l.ammo < 1 && p > 0.f) return "Reloading " + std::to_string(int(std::floor((1.f - p) * 100.f))) + "%";
  return std::to_string(l.ammo);
}

void GameUI::start() {
  if (!game) game = ew::ref(engine().findFirst<GameManager>());
  if (!play) findPlayer();
}

void GameUI::findPlayer() {
  play = ew::ref(engine().findFirst<PlayerController>());
  PlayerController* p = play.get();
  weapon = ew::ref(p ? p->object().get<platform::WeaponController>() : nullptr);
}

void GameUI::onGui() {
  ew::Gui* gui = ew::Gui::of(engine());
  if (!gui) return;
  SkinInUse inUse(*gui, skin.get());
  const ew::Vec2 size = gui->screenSize();
  const int sw = int(size.x), sh = int(size.y);
  switch (Mode) {
    case kPlay: drawPlay(*gui, sw, sh); break;
    case kGameOver:
      inputOff();
      drawMenu(*gui, sw, sh, "Game Over");
      if (gui->button(rect(sw / 2 - 150, sh / 2 + 50, 300, 40), "Restart")) engine().loadScene(object().scene().name());
      if (gui->button(rect(sw / 2 - 150, sh / 2 + 100, 300, 40), "Main menu")) engine().loadScene(scene::Mainmenu);
      break;
    case kPause:
      inputOff();
      engine().setTimeScale(0.f);
      drawMenu(*gui, sw, sh, "Pause");
      if (gui->button(rect(sw / 2 - 150, sh / 2 + 50, 300, 40), "Resume")) {
        Mode = kPlay;
        engine().setTimeScale(1.f);
      }
      if (gui->button(rect(sw / 2 - 150, sh / 2 + 100, 300, 40), "Main menu")) {
        engine().setTimeScale(1.f);
        Mode = kPlay;
        engine().loadScene(scene::Mainmenu);
      }
      break;
    default: break;
  }
}

void GameUI::drawPlay(ew::Gui& gui, int sw, int sh) {
  const auto* touch = platform::TouchControls::of(engine());
  if (touch && touch->keyDown(ew::Key::Escape)) Mode = kPause;  // this pass still draws the play HUD
  PlayerController* p = play.get();
  if (!p) {
    findPlayer();
    return;
  }
  p->Active = true;
  setLabel(gui, ew::TextAlign::UpperLeft, 30);
  const GameManager* g = game.get();
  gui.label(rect(20, 20, 200, 50), "Kills " + std::to_string(g ? g->Killed : 0));
  gui.label(rect(20, 60, 200, 50), "Score " + std::to_string(g ? g->Score : 0));
  gui.skin.label.alignment = ew::TextAlign::UpperRight;
  const auto* armour = p->object().get<platform::DamageManager>();
  gui.label(rect(sw - 220, 20, 200, 50), "ARMOR " + std::to_string(armour ? armour->HP : 0));
  gui.skin.label.fontSize = 16;
  drawWeapon(gui, sw, sh);
  gui.skin.label.alignment = ew::TextAlign::UpperLeft;
  gui.label(rect(20, sh - 50, 250, 30), "R Mouse : Switch Guns C : Change Camera");
}

void GameUI::drawWeapon(ew::Gui& gui, int sw, int sh) {
  const platform::WeaponController* w = weapon.get();
  const platform::WeaponLauncher* l = w ? w->current() : nullptr;
  if (!l) return;
  if (l->icon) gui.drawTexture(rect(sw - 100, sh - 100, 80, 80), l->icon);
  gui.skin.label.alignment = ew::TextAlign::UpperRight;
  if (std::optional<std::string> text = weaponReadout(*l)) gui.label(rect(sw - 230, sh - 120, 200, 30), *text);
}

void GameUI::drawMenu(ew::Gui& gui, int sw, int sh, const char* title) {
  gui.box(rect(0, 0, sw, sh), kMenuShade);  // the frozen fight dims behind the menu
  gui.skin.label.alignment = ew::TextAlign::MiddleCenter;
  gui.label(rect(0, sh / 2 + 10, sw, 30), title);
  if (Logo) gui.drawTexture(rect(sw / 2 - Logo->width / 2, sh / 2 - 150, Logo->width, Logo->height), Logo);
}

void GameUI::inputOff() {
  if (PlayerController* p = play.get()) p->Active = false;
  MouseLock::setMouseLocked(engine(), false);
}

}  // namespace emberwing
