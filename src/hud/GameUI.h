#pragma once
// The combat HUD, drawn with the immediate-mode GUI on every GUI pass, in one of three modes:
//   play       kills and score (top left), armour (top right), the current weapon's icon and its
//              ammunition or reload progress (bottom right), the controls hint (bottom left);
//              Escape opens the pause screen from the next pass on
//   game over  title, logo, "Restart" (the same scene again) and "Main menu"
//   pause      title, logo, "Resume" and "Main menu"; the scene stays frozen (time scale 0 on
//              every pass) until one of them is pressed
// While a menu is up the player input is off and the cursor is free.
//
// Scene configures: Logo, optionally skin; the builder may hand over game, play and weapon (what
// it leaves unset is looked up when the HUD starts).
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Gui.h"

namespace ew {
struct Texture;
}

namespace emberwing {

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

  void start() override;
  void onGui() override;

 private:
  void findPlayer();
  void drawPlay(ew::Gui& gui, int sw, int sh);
  void drawWeapon(ew::Gui& gui, int sw, int sh);
  void drawMenu(ew::Gui& gui, int sw, int sh, const char* title);
  void inputOff();
};

// What the HUD shows under the weapon icon: "Reloading N%" while an empty launcher reloads, else
// the rounds left; nothing for a launcher with infinite ammunition.
std::optional<std::string> weaponReadout(const platform::WeaponLauncher& launcher);

}  // namespace emberwing
