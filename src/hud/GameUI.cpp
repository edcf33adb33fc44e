/*
 * Draws the play HUD or a menu on each GUI pass and carries out what the menus' buttons and keys
 * ask for. onGui puts the HUD's skin in place, measures the screen into a Layout, shows or hides
 * the flight controls and then branches on Mode. The play pass can set Mode to pause; a menu pass
 * switches the player's input off, draws the card and joins button clicks with menuKeys. A mode
 * set during a pass is drawn from the next one, and keysFrame_ keeps one key press from acting
 * twice.
 */
#include "hud/GameUI.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL_gamecontroller.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "flight/MouseLock.h"
#include "flight/PlayerController.h"
#include "hud/BestScore.h"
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
  // With a null own both ends do nothing, and the pass draws with and changes the GUI's own skin.
  SkinInUse(ew::Gui& gui, ew::Gui::Skin* own) : gui_(gui), own_(own) {
    if (!own_) return;
    saved_ = gui_.skin;
    gui_.skin = *own_;
  }
  ~SkinInUse() {
    if (!own_) return;
    *own_ = gui_.skin;
    // Must follow the copy back into own_: once saved_ is assigned, what the pass set is gone.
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

constexpr ew::Vec4 kMenuShade{0.02f, 0.02f, 0.04f, 0.55f};
constexpr ew::Vec4 kCard{0.10f, 0.07f, 0.09f, 0.94f};
constexpr ew::Vec4 kBand{1.f, 0.55f, 0.15f, 0.95f};

}  // namespace

// The smaller ratio keeps the layout on the screen both ways: 2560 x 720 gives min(2, 1) = 1.
float hudScale(ew::Vec2 screen) { return std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight); }

ew::Rect GameUI::Layout::left(int x, int y, int w, int h) const { return px(float(x) * u, float(y) * u, w, h); }
// At 1920 x 1080 u is 1.5, so right(220, 20, 200, 50) starts at 1920 - 330 = 1590 and ends at
// 1890.
ew::Rect GameUI::Layout::right(int fromRight, int y, int w, int h) const { return px(float(sw) - float(fromRight) * u, float(y) * u, w, h); }
ew::Rect GameUI::Layout::bottomLeft(int x, int fromBottom, int w, int h) const {
  return px(float(x) * u, float(sh) - float(fromBottom) * u, w, h);
}
ew::Rect GameUI::Layout::bottomRight(int fromRight, int fromBottom, int w, int h) const {
  return px(float(sw) - float(fromRight) * u, float(sh) - float(fromBottom) * u, w, h);
}
// dy places the top edge, not the middle: at 1280 x 720, centred(50, 300, 40) starts at x 490, y
// 410.
ew::Rect GameUI::Layout::centred(int dy, int w, int h) const {
  return px(float(sw / 2) - float(w / 2) * u, float(sh / 2) + float(dy) * u, w, h);
}
// x and y arrive in pixels, already scaled, while w and h are still layout units; scaling a
// position here too would apply u twice.
ew::Rect GameUI::Layout::px(float x, float y, int w, int h) const {
  return {std::round(x), std::round(y), std::round(float(w) * u), std::round(float(h) * u)};
}
int GameUI::Layout::font(int size) const { return std::max(8, int(std::lround(float(size) * u))); }

// The percentage is one minus the progress value, rounded down: p = 0.25 reads 75%. An empty
// launcher with p at 0 shows its count instead.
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

// Sets play and weapon as a pair, so the weapon read is that of the player found. With no player
// both refs are made from null.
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
  const Layout at{int(size.x), int(size.y), hudScale(size)};
  showControls(Mode == kPlay);
  if (Mode != shownMode_) menuFocus_ = 0;  // each menu opens on its first button
  shownMode_ = Mode;
  switch (Mode) {
    case kPlay: drawPlay(*gui, at); break;
    case kGameOver: {
      inputOff();
      drawMenu(*gui, at, "Game Over");
      if (const BestScore* best = Best.get()) {
        gui->skin.label.fontSize = at.font(20);
        // Only y and h are used, as the label spans the screen. The row runs from 152 to 176,
        // between the second button's end at 140 and the card's at 195.
        const ew::Rect r = at.centred(152, 0, 24);
        const GameManager* g = game.get();
        gui->label(ew::Rect{0.f, r.y, float(at.sw), r.h},
                   "Score " + std::to_string(g ? g->Score : 0) + "     Best " + std::to_string(best->best()));
      }
      const int key = menuKeys(*gui, at, false);
      // The button call stands left of the || so that it runs whatever the key says. A press here
      // skips the second button's call for this pass.
      if (gui->button(at.centred(50, 300, 40), "Restart") || key == 0) engine().loadScene(object().scene().name());
      else if (gui->button(at.centred(100, 300, 40), "Main menu") || key == 1) engine().loadScene(scene::Mainmenu);
      break;
    }
    case kPause: {
      inputOff();
      engine().setTimeScale(0.f);
      if (optionsShown && optionsShown()) break;  // the options are over the pause and take the keys
      drawMenu(*gui, at, "Pause");
      const bool options = bool(openOptions);
      // The count must match the buttons drawn below, or the highlight could stop on one that is
      // not there.
      const int key = menuKeys(*gui, at, true, options ? 3 : 2);
      if (gui->button(at.centred(50, 300, 40), "Resume") || key == 0) {
        Mode = kPlay;
        engine().setTimeScale(1.f);
      } else if (gui->button(at.centred(100, 300, 40), "Main menu") || key == 1) {
        // The pause set the engine's time scale to 0, so it is put back before leaving the scene.
        engine().setTimeScale(1.f);
        Mode = kPlay;
        engine().loadScene(scene::Mainmenu);
      } else if (options && (gui->button(at.centred(150, 300, 40), "Options") || key == 2)) {
        openOptions();
      }
      break;
    }
    default: break;
  }
}

void GameUI::drawPlay(ew::Gui& gui, const Layout& at) {
  const auto* touch = platform::TouchControls::of(engine());
  if (touch && touch->keyDown(ew::Key::Escape)) Mode = kPause;  // this pass still draws the play HUD
  if (const ew::Input* in = ew::Input::of(engine()); in && in->controllerButtonDown(SDL_CONTROLLER_BUTTON_START)) Mode = kPause;
  if (Mode == kPause) keysFrame_ = time().frameCount;  // the key that paused does not also resume
  PlayerController* p = play.get();
  // A missing player is looked for again on each play pass; the rest of the HUD waits for the next
  // one.
  if (!p) {
    findPlayer();
    return;
  }
  // Undoes inputOff after a resume. On the pass that pauses it still sets true, and the first menu
  // pass clears it.
  p->Active = true;
  setLabel(gui, ew::TextAlign::UpperLeft, at.font(30));
  const GameManager* g = game.get();
  gui.label(at.left(20, 20, 200, 50), "Kills " + std::to_string(g ? g->Killed : 0));
  gui.label(at.left(20, 60, 200, 50), "Score " + std::to_string(g ? g->Score : 0));
  if (const BestScore* best = Best.get()) {
    gui.skin.label.fontSize = at.font(20);
    gui.label(at.left(20, 100, 200, 30), "Best " + std::to_string(best->best()));
  }
  gui.skin.label.fontSize = at.font(30);
  gui.skin.label.alignment = ew::TextAlign::UpperRight;
  const auto* armour = p->object().get<platform::DamageManager>();
  gui.label(at.right(220, 20, 200, 50), "ARMOR " + std::to_string(armour ? armour->HP : 0));
  gui.skin.label.fontSize = at.font(16);
  drawWeapon(gui, at);
  // drawWeapon may leave the alignment at the right, so the hint sets its own. The font size of 16
  // set above serves both.
  gui.skin.label.alignment = ew::TextAlign::UpperLeft;
  gui.label(at.bottomLeft(20, 50, 400, 30), ControlsHint);
}

void GameUI::drawWeapon(ew::Gui& gui, const Layout& at) {
  const platform::WeaponController* w = weapon.get();
  const platform::WeaponLauncher* l = w ? w->current() : nullptr;
  if (!l) return;
  if (l->icon) gui.drawTexture(at.bottomRight(100, 100, 80, 80), l->icon);
  // At 1280 x 720 the text ends at x 1250, just inside the icon's right edge at 1260. The font
  // size is the caller's.
  gui.skin.label.alignment = ew::TextAlign::UpperRight;
  if (std::optional<std::string> text = weaponReadout(*l)) gui.label(at.bottomRight(230, 120, 200, 30), *text);
}

// The game's panel look: the frozen fight shaded, a dark card with an ember band, the logo over
// the title and the two buttons, all sized with the screen.
void GameUI::drawMenu(ew::Gui& gui, const Layout& at, const char* title) {
  gui.box(ew::Rect{0.f, 0.f, float(at.sw), float(at.sh)}, kMenuShade);
  // The card spans -190 to 195 around the middle, which leaves room for a third button from 150 to
  // 190 and its highlight.
  const ew::Rect card = at.centred(-190, 420, 385);
  gui.box(card, kCard);
  gui.box(ew::Rect{card.x, card.y, card.w, std::max(2.f, 8.f * at.u)}, kBand);
  gui.skin.label.alignment = ew::TextAlign::MiddleCenter;
  gui.skin.label.fontSize = at.font(30);
  gui.skin.button.fontSize = at.font(22);
  const ew::Rect t = at.centred(10, 0, 30);
  gui.label(ew::Rect{0.f, t.y, float(at.sw), t.h}, title);
  if (Logo) {
    // The logo's own size counts as layout units. From -150, one up to 160 high stays clear of the
    // title at 10.
    const ew::Rect l = at.centred(-150, Logo->width, Logo->height);
    gui.drawTexture(l, Logo);
  }
}

// The menus by keys and controller: up and down (or the d-pad) move a highlight between the two
// buttons, Return (or A) presses it; on the pause screen Escape (or Start) resumes. Read once a
// frame, however many GUI passes it has. Returns the button pressed, or -1.
int GameUI::menuKeys(ew::Gui& gui, const Layout& at, bool paused, int buttons) {
  const ew::Input* in = ew::Input::of(engine());
  int pressed = -1;
  // Later passes in the same frame return -1 but still draw the highlight, so a press is reported
  // once.
  if (in && keysFrame_ != time().frameCount) {
    keysFrame_ = time().frameCount;
    // Up adds buttons - 1 instead of subtracting 1, which keeps the remainder from going negative:
    // with three buttons, 0 goes to 2 % 3 = 2, and Down from 2 goes to 0.
    if (in->keyDown(ew::Key::Up) || in->keyDown(ew::Key::Down) || in->controllerButtonDown(SDL_CONTROLLER_BUTTON_DPAD_UP) ||
        in->controllerButtonDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN))
      menuFocus_ = (menuFocus_ + (in->keyDown(ew::Key::Up) || in->controllerButtonDown(SDL_CONTROLLER_BUTTON_DPAD_UP) ? buttons - 1 : 1)) % buttons;
    if (in->keyDown(ew::Key::Return) || in->controllerButtonDown(SDL_CONTROLLER_BUTTON_A)) pressed = menuFocus_;
    // Read last, so Escape or Start overrides Return: 0 is the Resume button whatever the
    // highlight is on.
    if (paused && (in->keyDown(ew::Key::Escape) || in->controllerButtonDown(SDL_CONTROLLER_BUTTON_START))) pressed = 0;
  }
  // Repeats the button rows of onGui (50, 100, 150); move both together.
  const ew::Rect r = at.centred(50 + 50 * menuFocus_, 300, 40);
  const float w = std::max(2.f, 3.f * at.u);
  const ew::Vec4 gold{1.f, 0.84f, 0.3f, 1.f};
  // The four strips lie outside the button, and the top and bottom ones are wider by w on each
  // side to fill the corners.
  gui.box({r.x - w, r.y - w, r.w + 2 * w, w}, gold);
  gui.box({r.x - w, r.y + r.h, r.w + 2 * w, w}, gold);
  gui.box({r.x - w, r.y, w, r.h}, gold);
  gui.box({r.x + r.w, r.y, w, r.h}, gold);
  return pressed;
}

// A menu hides the flight controls it finds shown and play brings back what a menu hid (before
// calibration they are not up yet, and play leaves them so).
void GameUI::showControls(bool inPlay) {
  ew::SceneObject* c = PlayControls.get();
  if (!c) return;
  if (!inPlay && c->activeSelf()) {
    c->setActive(false);
    hidControls_ = true;
  } else if (inPlay && hidControls_) {
    c->setActive(true);
    hidControls_ = false;
  }
}

// Runs on every menu pass and remembers nothing, since drawPlay sets Active again by itself.
void GameUI::inputOff() {
  if (PlayerController* p = play.get()) p->Active = false;
  MouseLock::setMouseLocked(engine(), false);
}

}  // namespace emberwing
