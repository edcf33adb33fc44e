#pragma once
// The main menu's controller: six panels, the two coin texts, the carousel of the four dragons
// with their prices, the sound toggle of the dragon screens ("sound"), the free-coins video and
// the banner layout of each panel.
//
// Scene configures every field but dn; the builder hands it the panels, dragons, texts and controls
// and binds each control to its handler with its command.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menu/MenuRefs.h"

namespace emberwing {

class GuiManager : public ew::Component {
 public:
  // Panel indices of NavPanels.
  enum Panel { kMain = 0, kDragons = 1, kLevels = 2, kAux = 3, kExit = 4, kLoading = 5 };
  static constexpr int kPrices[4] = {0, 10000, 25000, 50000};  // by dragon number - 1

  std::array<ObjRef, 6> NavPanels;
  std::array<ObjRef, 4> DragoPlayer;   // the carousel stands; element dragon - 1 is on show
  std::array<ObjRef, 4> DragonModels;  // "Player1".."Player4", inside their stands: get "startanim"
  int dn = 2;                          // 2: the free dragon's controls need a refresh; 3: done
  ew::Ref<ew::Text> TotalScore, TotalScore1;
  std::array<ObjRef, 2> SoundBtn;  // 0 shown while the sound is on, 1 while muted
  std::array<ObjRef, 2> LevelSoundBtn;  // the level panel's toggle: the same rule, the same images
  ObjRef Camera;
  ew::Ref<ew::Button> NextBtn;
  std::array<ObjRef, 3> BuyBtn;  // unlock controls of dragons 2, 3, 4
  ObjRef Enviro;
  ObjRef networkerror;
  std::string moreByUsLink = "https://play.google.com/store/apps/dev?id=emberwing.games";

  void start() override;
  void update() override;

  void MainGui(const std::string& btn);
  void DragonNav(const std::string& btn);
  void DragonUnlock(int i);
  void LevelSelection(int num);
  void rewardedvideo();
  void sound(const std::string& btn);
  void loadscene();
  void adsini();

 private:
  void showPanel(int i, bool shown) { setShown(NavPanels[size_t(i)], shown); }
  void setCoinTexts(int coins);
  void setNextInteractable(bool on);
  void dragonCheck();
  void startAnim(int dragonNumber);
  void showSoundOn(bool on);
};

}  // namespace emberwing
