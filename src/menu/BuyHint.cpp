/*
 * Compares the stored balance and unlocks with the prices and with the last frame's ownership on
 * every update. It is told of no purchase: an unlock key that rises between two frames is what
 * sets off the cheer.
 */
#include "menu/BuyHint.h"

#include <cctype>

#include "audio/Bgsoundscript.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "menu/GuiManager.h"
#include "presentation/DragonModel.h"
#include "state/Prefs.h"
#include "state/Names.h"

namespace emberwing {

namespace {

constexpr const char* kUnlockKeys[3] = {prefkey::unlock2, prefkey::unlock3, prefkey::unlock4};

// Index i stands for dragon i + 2, so index 0 counts as owned from a stored 2 upwards.
bool ownedNow(const ew::Engine& e, int i) { return prefInt(e, kUnlockKeys[i]) >= i + 2; }

}  // namespace

// Takes the first snapshot, so that dragons bought earlier are not cheered when the menu opens.
void BuyHint::start() {
  for (int i = 0; i < 3; ++i) owned_[size_t(i)] = ownedNow(engine(), i);
}

void BuyHint::update() {
  dimUnaffordable(prefInt(engine(), prefkey::totalscore));
  cheerNewUnlocks();
}

void BuyHint::dimUnaffordable(int balance) {
  std::string note;
  for (int i = 0; i < 3; ++i) {
    ew::SceneObject* o = BuyBtn[size_t(i)].get();
    ew::Button* b = o ? o->get<ew::Button>() : nullptr;
    if (!b) continue;
    const int price = GuiManager::kPrices[i + 1];
    b->interactable = balance >= price;
    // Only a control on screen may write the note; the prices of hidden dragons would otherwise
    // overwrite it.
    if (o->activeInHierarchy() && balance < price)
      note = "NEED " + std::to_string(price - balance) + " MORE COINS: WIN RACES OR TAKE FREE COINS";
  }
  if (ew::Text* t = Note.get()) t->text = cheerLeft_ > 0 ? "" : note;
}

void BuyHint::cheerNewUnlocks() {
  for (int i = 0; i < 3; ++i) {
    const bool now = ownedNow(engine(), i);
    if (now && !owned_[size_t(i)]) {
      cheerLeft_ = kCheerFrames;
      if (ew::Text* t = Cheer.get()) {
        std::string name = dragonLook(i + 2).name;
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        t->text = name + " IS YOURS!";
      }
      if (Bgsoundscript* s = Bgsoundscript::Instance()) s->completedsoundplayed();
    }
    owned_[size_t(i)] = now;
  }
  // The frame that sets 150 already counts down to 149, and the text goes when the count reaches
  // 0.
  if (cheerLeft_ > 0 && --cheerLeft_ == 0)
    if (ew::Text* t = Cheer.get()) t->text = "";
}

}  // namespace emberwing
