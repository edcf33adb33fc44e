/*
 * Copies the state of the running fight into one JSON object. dumpArena asks the engine for the
 * first component of each kind and reads its values, while the helpers turn the HUD mode, the
 * current weapon and the on-screen buttons into JSON. A component that is not found leaves its
 * keys out, so a reader must allow for missing ones.
 */
#include "scenes/arena/ArenaDump.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "hud/BestScore.h"
#include "hud/GameManager.h"
#include "hud/GameUI.h"
#include "hud/Markers.h"
#include "platform/kit/DamageManager.h"
#include "platform/kit/WeaponController.h"
#include "arena/ArenaWaves.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace emberwing {

namespace {

const char* modeName(int mode) {
  switch (mode) {
    case GameUI::kPlay: return "play";
    case GameUI::kGameOver: return "game over";
    case GameUI::kPause: return "pause";
    default: return "none";
  }
}

// Gives JSON null when there is no weapon controller or it has no current launcher.
nlohmann::json weaponState(const platform::WeaponController* w) {
  const platform::WeaponLauncher* l = w ? w->current() : nullptr;
  if (!l) return nullptr;
  return {{"index", w->CurrentWeapon}, {"ammo", l->ammo}, {"infinite", l->infiniteAmmo}, {"reloading", l->reloadProgress()}};
}

// Every shown button of the on-screen controls, by object name, in pixels.
nlohmann::json shownButtons(const GameUI& hud) {
  // Made an object at once, so that a missing panel or no shown button gives {} and not null.
  nlohmann::json out = nlohmann::json::object();
  const ew::SceneObject* panel = hud.PlayControls.get();
  if (!panel) return out;
  // Only direct children are looked at; if two buttons share a name, the later one replaces the
  // earlier.
  for (const auto& child : panel->children()) {
    const ew::Button* b = child->get<ew::Button>();
    if (!b || !child->activeInHierarchy()) continue;
    const ew::Rect r = b->screenRect();
    out[child->name()] = {r.x, r.y, r.w, r.h};
  }
  return out;
}

}  // namespace

nlohmann::json dumpArena(ew::Engine& engine) {
  const ew::Scene* scene = engine.activeScene();
  if (!scene || scene->name() != scene::Arena) return nullptr;
  nlohmann::json out = nlohmann::json::object();
  if (const GameManager* g = engine.findFirst<GameManager>()) {
    out["score"] = g->Score;
    out["kills"] = g->Killed;
  }
  if (const ArenaWaves* w = engine.findFirst<ArenaWaves>()) {
    out["wave"] = w->wave();
    out["alive"] = w->alive();
  }
  if (const BestScore* b = engine.findFirst<BestScore>()) out["best"] = b->best();
  if (const Plane_Player* p = engine.findFirst<Plane_Player>()) {
    const auto* armour = p->object().get<platform::DamageManager>();
    // A player without a damage manager reads as 0, just like one whose HP is 0.
    out["armour"] = armour ? armour->HP : 0;
    out["weapon"] = weaponState(p->object().get<platform::WeaponController>());
  }
  if (const GameUI* hud = engine.findFirst<GameUI>()) {
    out["mode"] = modeName(hud->Mode);
    out["buttons"] = shownButtons(*hud);
  }
  return out;
}

}  // namespace emberwing
