/*
 * Drives the menu by switching panels on the command strings of its buttons. The dragon on show
 * lives in gameState, while the coins, unlocks, boosts and sound setting live in the preferences,
 * which update() reads again each frame so that changes made elsewhere reach the texts and
 * toggles. Browsing runs from DragonNav through dragonCheck, which opens either the next button or
 * one unlock control; DragonUnlock pays and opens the next button, and LevelSelection finally
 * schedules the load of the gameplay scene.
 */
#include "menu/GuiManager.h"

#include "audio/SoundSetting.h"
#include "engine/core/Engine.h"
#include "engine/services/Platform.h"
#include "menu/MenuAds.h"
#include "menu/MenuAudio.h"
#include "state/GameState.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

namespace {

const char* unlockKey(int dragonNumber) {
  switch (dragonNumber) {
    case 2: return prefkey::unlock2;
    case 3: return prefkey::unlock3;
    case 4: return prefkey::unlock4;
    default: return nullptr;
  }
}

}  // namespace

void GuiManager::start() {
  if (auto* p = ew::PlatformServices::of(engine())) p->setNeverSleep(true);
  setShown(Enviro, true);
  setCoinTexts(prefInt(engine(), prefkey::totalscore));
  setShown(Camera, true);
  gameState.GuiManager.dragon = 1;
  // Back from the vehicle picker the player is on the level grid's road again: once, the menu
  // opens where the picker was entered.
  const bool fromPicker = gameState.CarSelectionManager.backToGrid;
  // Cleared only after the copy is taken; left set, it would open the level grid on each later
  // start of the menu.
  gameState.CarSelectionManager.backToGrid = false;
  if (gameState.LevelManager.next || fromPicker) {
    showPanel(kMain, false);
    showPanel(kDragons, false);
    showPanel(kLevels, true);
    setShown(networkerror, false);
    menuads::levelPanelLayout(engine());
  } else {
    menuads::startLayout(engine());
  }
}

void GuiManager::update() {
  // DragonNav sets dn to 2 whenever it is called on dragon 1. Going right to dragon 2 leaves it
  // waiting; on the return to dragon 1 this step opens the next button, hides the unlock controls
  // once and sets dn to 3.
  if (gameState.GuiManager.dragon == 1 && dn == 2) {
    setNextInteractable(true);
    for (const ObjRef& b : BuyBtn) setShown(b, false);
    dn = 3;
  }
  applyDragonScreenSound(engine());
  switch (prefInt(engine(), prefkey::soundMenu)) {
    case 0:
    case 3: showSoundOn(true); break;
    case 2: showSoundOn(false); break;
    default: break;  // another value leaves the toggle (and the pause) as they are
  }
  setCoinTexts(prefInt(engine(), prefkey::totalscore));
}

// The menu camera is hidden when the dragon panel opens ("play", "back1") and shown again by
// "back" and "next". An unknown command changes nothing.
void GuiManager::MainGui(const std::string& btn) {
  if (btn == "play") {
    showPanel(kMain, false);
    showPanel(kDragons, true);
    setShown(Camera, false);
    setShown(networkerror, false);
    menuads::dragonPanelLayout(engine());
  } else if (btn == "back") {
    showPanel(kMain, true);
    for (int p : {kDragons, kLevels, kAux, kExit}) showPanel(p, false);
    setShown(Camera, true);
    setShown(networkerror, false);
    menuads::mainPanelLayout(engine());
  } else if (btn == "back1") {
    showPanel(kMain, false);
    showPanel(kDragons, true);
    for (int p : {kLevels, kAux, kExit}) showPanel(p, false);
    setShown(Camera, false);
    setShown(networkerror, false);
    menuads::dragonPanelLayout(engine());
  } else if (btn == "next") {
    showPanel(kLevels, true);
    showPanel(kDragons, false);
    setShown(Camera, true);
    setShown(networkerror, false);
  } else if (btn == "exit") {
    showPanel(kMain, false);
    showPanel(kExit, true);
    setShown(networkerror, false);
  } else if (btn == "yes") {
    if (auto* p = ew::PlatformServices::of(engine())) p->quit();
    else engine().requestQuit();
  } else if (btn == "morebyus") {
    if (auto* p = ew::PlatformServices::of(engine())) p->openUrl(moreByUsLink);
  }
}

void GuiManager::DragonNav(const std::string& btn) {
  setShown(networkerror, false);
  if (gameState.GuiManager.dragon == 1) {
    dn = 2;
    startAnim(1);
  }
  if (btn == "right" && gameState.GuiManager.dragon <= 3) {
    ++gameState.GuiManager.dragon;
    // The number is already raised here: from dragon 1 to 2, entry 0 is hidden and entry 1 shown.
    // The switch comes before dragonCheck because startAnim skips a model that is not active.
    setShown(DragoPlayer[size_t(gameState.GuiManager.dragon - 2)], false);
    setShown(DragoPlayer[size_t(gameState.GuiManager.dragon - 1)], true);
    dragonCheck();
  } else if (btn == "left" && gameState.GuiManager.dragon >= 2) {
    --gameState.GuiManager.dragon;
    setShown(DragoPlayer[size_t(gameState.GuiManager.dragon - 1)], true);
    setShown(DragoPlayer[size_t(gameState.GuiManager.dragon)], false);
    dragonCheck();
    if (gameState.GuiManager.dragon == 1) startAnim(1);
  }
}

// The unlock controls of the dragon now on show; dragon 1 is left to the menu step's refresh.
void GuiManager::dragonCheck() {
  const char* key = unlockKey(gameState.GuiManager.dragon);
  if (!key) return;
  const bool unlocked = prefInt(engine(), key) >= gameState.GuiManager.dragon;
  setNextInteractable(unlocked);
  // At most one control is up: a locked dragon 3 shows entry 1, and an owned dragon shows none.
  for (int i = 0; i < 3; ++i) setShown(BuyBtn[size_t(i)], !unlocked && i == gameState.GuiManager.dragon - 2);
  startAnim(gameState.GuiManager.dragon);
}

// Here i counts the purchases from 1: i = 1 buys dragon 2 at kPrices[1] and hides entry 0. A
// balance equal to the price is enough and leaves 0; a smaller one changes nothing.
void GuiManager::DragonUnlock(int i) {
  if (i < 1 || i > 3) return;
  const int price = kPrices[i];
  const int balance = prefInt(engine(), prefkey::totalscore);
  if (balance < price) return;
  setPrefInt(engine(), prefkey::totalscore, balance - price);
  if (ew::Text* t = TotalScore.get()) t->text = std::to_string(balance - price);
  setShown(BuyBtn[size_t(i - 1)], false);
  setNextInteractable(true);
  // dragonCheck leaves up only the control of the dragon on show, so a purchase through it stores
  // i + 1, the least value that counts as unlocked.
  setPrefInt(engine(), unlockKey(i + 1), gameState.GuiManager.dragon);
}

void GuiManager::LevelSelection(int /*num*/) {
  showPanel(kLoading, true);
  showPanel(kLevels, false);
  // Each level start adds one boost, in memory and in the preferences alike; the sum stops at its
  // limit instead of overflowing.
  gameState.FlightSystem.boost = saturatingAdd(gameState.FlightSystem.boost, 1);
  setPrefInt(engine(), prefkey::boost, gameState.FlightSystem.boost);
  // The scene loads 4 seconds after the tap and the interstitial is requested after 1, which
  // leaves it 3 seconds behind the loading panel.
  invoke(&GuiManager::loadscene, 4.f);
  invoke(&GuiManager::adsini, 1.f);
  menuads::levelStartLayout(engine());
}

void GuiManager::rewardedvideo() {
  setPrefInt(engine(), prefkey::rewardd, 100);
  menuads::rewardedVideo(engine());
}

void GuiManager::sound(const std::string& btn) {
  // The command names the state being left: "Soundon" pauses the audio and stores the muted
  // setting, "Soundoff" does the reverse.
  if (btn == "Soundon") {
    menuaudio::setPaused(engine(), true);
    showSoundOn(false);
    storeSoundSetting(engine(), kSoundMuted);
  } else if (btn == "Soundoff") {
    menuaudio::setPaused(engine(), false);
    showSoundOn(true);
    storeSoundSetting(engine(), kSoundOn);
  }
}

void GuiManager::loadscene() { engine().loadScene(scene::GamePlay); }

void GuiManager::adsini() { menuads::interstitial(engine()); }

void GuiManager::setCoinTexts(int coins) {
  const std::string s = std::to_string(coins);
  if (ew::Text* t = TotalScore.get()) t->text = s;
  if (ew::Text* t = TotalScore1.get()) t->text = s;
}

void GuiManager::setNextInteractable(bool on) {
  if (ew::Button* b = NextBtn.get()) b->interactable = on;
}

// "startanim" to the dragon's model and its parts, only while it is shown.
void GuiManager::startAnim(int dragonNumber) {
  ew::SceneObject* m = DragonModels[size_t(dragonNumber - 1)].get();
  if (m && m->activeInHierarchy()) m->broadcastMessage("startanim");
}

// Entry 0 of each pair is the control for sound on and entry 1 the one for sound off; both pairs
// are set together so the two panels agree.
void GuiManager::showSoundOn(bool on) {
  for (const auto* pair : {&SoundBtn, &LevelSoundBtn}) {
    setShown((*pair)[0], on);
    setShown((*pair)[1], !on);
  }
}

}  // namespace emberwing
