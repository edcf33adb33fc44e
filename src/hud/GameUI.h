#pragma once
// The combat HUD, drawn with the immediate-mode GUI on every GUI pass, in one of three modes:
//   play       kills and score (top left), armour (top right), the current weapon's icon and its
//              ammunition or reload progress (bottom right), the controls hint (bottom left);
//              Escape opens the pause screen from the next pass on
//   game over  title, logo, "Restart" (the same scene again) and "Main menu"
//   pause      title, logo, "Resume" and "Main menu"; the scene stays frozen (time scale 0 on
//              every pass) until one of them is pressed
// While a menu is up the player input is off, the cursor is free and the on-screen flight
// controls are hidden; the menus are a card in the look of the game's other panels.
//
// Scene configures: Logo, optionally skin; the builder may hand over game, play and weapon (what
// it leaves unset is looked up when the HUD starts).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Gui.h"

namespace ew {
struct Texture;
}

namespace emberwing {

class BestScore;
class GameManager;
class PlayerController;
namespace platform {
class DamageManager;
class WeaponController;
class WeaponLauncher;
}  // namespace platform

class GameUI : public ew::Component {
 public:
  static constexpr int kPlay = 0, kGameOver = 1, kPause = 2;

  std::shared_ptr<ew::Gui::Skin> skin;       // none: the GUI's own skin
  std::shared_ptr<const ew::Texture> Logo;
  int Mode = kPlay;                          // any other value draws nothing
  ew::Ref<GameManager> game;
  ew::Ref<PlayerController> play;
  ew::Ref<platform::WeaponController> weapon;
  ew::Ref<ew::SceneObject> PlayControls;     // the on-screen flight controls: shown in play only
  ew::Ref<BestScore> Best;                   // the best score to show under the score, if any
  std::string ControlsHint = "Space : Fire   X : Switch Guns   Esc : Pause";
  // The pause screen's Options: what opens them, and whether they are up (then they, not the
  // pause screen, take the keys). Without them the pause screen has no Options button.
  std::function<void()> openOptions;
  std::function<bool()> optionsShown;
  // The keys of this frame are spent (a panel over the pause closed with them).
  void spendKeys() { keysFrame_ = time().frameCount; }

  // Where the HUD draws: its rectangles are laid out for a 1280 x 720 screen and scaled by u, the
  // factor the widget canvas uses, so the HUD grows with the screen and stays put at 1280 x 720.
  struct Layout {
    int sw, sh;
    float u;
    ew::Rect left(int x, int y, int w, int h) const;
    ew::Rect right(int fromRight, int y, int w, int h) const;
    ew::Rect bottomLeft(int x, int fromBottom, int w, int h) const;
    ew::Rect bottomRight(int fromRight, int fromBottom, int w, int h) const;
    ew::Rect centred(int dy, int w, int h) const;  // centred across, dy from the middle down
    int font(int size) const;

   private:
    ew::Rect px(float x, float y, int w, int h) const;
  };

  void start() override;
  void onGui() override;

 private:
  void findPlayer();
  void drawPlay(ew::Gui& gui, const Layout& at);
  void drawWeapon(ew::Gui& gui, const Layout& at);
  void drawMenu(ew::Gui& gui, const Layout& at, const char* title);
  void inputOff();
  void showControls(bool inPlay);
  int menuKeys(ew::Gui& gui, const Layout& at, bool paused, int buttons = 2);

  bool hidControls_ = false;
  int shownMode_ = kPlay;
  int menuFocus_ = 0;       // the menu button the keys press: 0 the first, 1 the second, ...
  int64_t keysFrame_ = -1;  // the frame whose keys the menus have read
};

inline constexpr float kReferenceWidth = 1280.f, kReferenceHeight = 720.f;
// The HUD's scale on a screen of `screen` pixels: the smaller of the two ratios to 1280 x 720.
float hudScale(ew::Vec2 screen);

// What the HUD shows under the weapon icon: "Reloading N%" while an empty launcher reloads, else
// the rounds left; nothing for a launcher with infinite ammunition.
std::optional<std::string> weaponReadout(const platform::WeaponLauncher& launcher);

}  // namespace emberwing
