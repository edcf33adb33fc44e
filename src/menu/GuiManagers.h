#pragma once
// The level grid: opens the level buttons up to the stored progress, starts the chosen level (level
// number, one boost, loading panel, an interstitial 26 frames later and "GamePlay" 101 frames
// later), switches its panels, keeps its sound toggle in step with "Sound" and leads back to the
// vehicle picker.
//
// Scene configures the four panels, the two sound buttons and the two parents: child i of
// levelsPanel is the button of level i + 1, child i of levelLockedPanel the lock over it.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "menu/MenuRefs.h"

namespace emberwing {

class GuiManagers : public ew::Component {
 public:
  enum Panel { kMain = 0, kGrid = 1, kExit = 2, kLoading = 3 };
  // Frames after a level pick, counted also while the game is paused:
  static constexpr int kInterstitialFrame = 26;  // this one asks for the interstitial
  static constexpr int kLoadFrame = 101;         // this one starts loading "GamePlay"

  std::array<ObjRef, 4> Guipanels;
  ObjRef Sound_On, Sound_Off;
  // False where the grid sits on a screen whose own sound rule decides (the main menu's level
  // panel): then the grid neither sets the audio pause every frame nor switches the toggle images.
  bool followsSound = true;
  ObjRef levelsPanel, levelLockedPanel;

  void start() override;
  void update() override;

  void GuiButtons(const std::string& btn);
  void lvlSelection(int lvl);
  void backfromLevel();
  void SoundOn();
  void SoundOff();
  void Openlinks(const std::string& btn);

 private:
  ew::Routine sceneload();
  ew::Routine failedads();
  void openLevels();
  void applySound();
  void escape();
  void showPanels(bool main, bool grid, bool exit, bool loading);
};

}  // namespace emberwing
