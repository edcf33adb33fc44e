/*
 * Runs the level grid. Starting resets the time scale and the stored carselectednow entry, then
 * opens level controls once from the stored progress; after that each frame only reapplies the
 * sound setting, where followsSound allows it, and answers the Back action. Control handlers
 * switch the four panels and the mute state. A level pick records the level and one more boost,
 * then leaves the rest to two frame-counted routines, one for the interstitial and one for the
 * scene load.
 */
#include "menu/GuiManagers.h"

#include "audio/SoundSetting.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/services/Platform.h"
#include "engine/ui/Button.h"
#include "menu/MenuAds.h"
#include "menu/MenuAudio.h"
#include "state/GameState.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

void GuiManagers::start() {
  engine().setTimeScale(1.f);
  setPrefInt(engine(), prefkey::carselectednow, 0);
  openLevels();
}

// Buttons 0..k open and locks 0..k gone, k = the stored progress read afresh on every pass. The
// grid's own size bounds both loops: progress beyond the last button opens every button.
void GuiManagers::openLevels() {
  // This only ever opens, so controls past the progress keep the state the scene gave them. A
  // stored 3 opens children 0 to 3, which are levels 1 to 4; a negative value opens none.
  ew::SceneObject* buttons = levelsPanel.get();
  ew::SceneObject* locks = levelLockedPanel.get();
  if (buttons)
    for (size_t i = 0; i < buttons->children().size() && int(i) <= prefInt(engine(), prefkey::levels0); ++i)
      if (auto* b = buttons->child(i)->get<ew::Button>()) b->interactable = true;
  if (locks)
    for (size_t i = 0; i < locks->children().size() && int(i) <= prefInt(engine(), prefkey::levels0); ++i)
      locks->child(i)->setActive(false);
}

void GuiManagers::update() {
  if (followsSound) applySound();
  escape();
}

// A stored 3 passes both steps and ends unmuted; 0 and 1 leave the screen as it is.
void GuiManagers::applySound() {
  const int sound = prefInt(engine(), prefkey::soundGrid);
  if (sound >= 2) {
    setShown(Sound_On, false);
    setShown(Sound_Off, true);
  }
  if (sound >= 3) {
    setShown(Sound_On, true);
    setShown(Sound_Off, false);
  }
  applyGridScreenSound(engine());
}

void GuiManagers::escape() {
  const ew::Input* in = ew::Input::of(engine());
  if (in && in->actionDown("Back")) {
    // The else matters: the first branch has just shown the exit panel, and a separate second test
    // would switch straight back on the same press. With only the grid or loading panel shown, the
    // press changes nothing here.
    if (isShown(Guipanels[kMain])) {
      setShown(Guipanels[kMain], false);
      setShown(Guipanels[kExit], true);
    } else if (isShown(Guipanels[kExit])) {
      setShown(Guipanels[kMain], true);
      setShown(Guipanels[kExit], false);
    }
  }
}

void GuiManagers::GuiButtons(const std::string& btn) {
  if (btn == "Exit") {
    showPanels(false, false, true, false);
  } else if (btn == "Back" || btn == "No") {
    showPanels(true, false, false, false);
  } else if (btn == "Yes") {
    if (auto* p = ew::PlatformServices::of(engine())) p->quit();
    else engine().requestQuit();
  }
  // Sits outside the chain, so an unknown name switches no panel and still clicks.
  menuaudio::click(engine());
}

void GuiManagers::showPanels(bool main, bool grid, bool exit, bool loading) {
  setShown(Guipanels[kMain], main);
  setShown(Guipanels[kGrid], grid);
  setShown(Guipanels[kExit], exit);
  setShown(Guipanels[kLoading], loading);
}

void GuiManagers::lvlSelection(int lvl) {
  menuaudio::click(engine());
  gameState.GuiManager.dragonlevel = lvl;
  // A count already at its ceiling stays there instead of overflowing.
  gameState.FlightSystem.boost = saturatingAdd(gameState.FlightSystem.boost, 1);
  setPrefInt(engine(), prefkey::boost, gameState.FlightSystem.boost);
  setShown(Guipanels[kGrid], false);
  setShown(Guipanels[kLoading], true);
  // Both routines count from this same pick, so the interstitial is asked for 75 frames (101 - 26)
  // before the load starts.
  startRoutine(sceneload());
  startRoutine(failedads());
  menuads::levelStartLayout(engine());
}

ew::Routine GuiManagers::sceneload() {
  co_await ew::waitFrames(kLoadFrame);
  engine().loadSceneAsync(scene::GamePlay);
}

ew::Routine GuiManagers::failedads() {
  co_await ew::waitFrames(kInterstitialFrame);
  menuads::interstitial(engine());
}

void GuiManagers::backfromLevel() {
  menuaudio::click(engine());
  engine().loadSceneAsync(scene::CarSelection);
}

// Mutes: Sound_On is the image seen while sound plays, so it gives way to Sound_Off here, and
// SoundOff reverses each step.
void GuiManagers::SoundOn() {
  setShown(Sound_On, false);
  setShown(Sound_Off, true);
  menuaudio::setPaused(engine(), true);
  storeSoundSetting(engine(), kSoundMuted);
  menuaudio::click(engine());
}

void GuiManagers::SoundOff() {
  setShown(Sound_On, true);
  setShown(Sound_Off, false);
  menuaudio::setPaused(engine(), false);
  storeSoundSetting(engine(), kSoundOn);
  menuaudio::click(engine());
}

// "Rate", "Gif1" and "Gif2" have no page to open yet: they only click, like any other name.
void GuiManagers::Openlinks(const std::string& /*btn*/) { menuaudio::click(engine()); }

}  // namespace emberwing
