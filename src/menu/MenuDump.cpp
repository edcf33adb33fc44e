/*
 * Builds a JSON snapshot of a menu scene: the active panels directly under the root Canvas, the
 * focused control and, through a recursive walk, the state of the buttons.
 */
#include "menu/MenuDump.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace emberwing {

namespace {

bool isMenuScene(const std::string& name) {
  return name == scene::MainMenu || name == scene::Levels || name == scene::CarSelection;
}

// A level button's padlock is the lock of the same number ("Level7" and "Lock7").
bool locked(const ew::Scene& s, const std::string& name) {
  // The bare word "Level" has no number to pair with a lock. "Level7" leads to "Lock7", which
  // counts only while it is active and its widget enabled.
  if (name.rfind("Level", 0) != 0 || name.size() == 5) return false;
  const ew::SceneObject* lock = s.find("Lock" + name.substr(5));
  const ew::Widget* w = lock ? lock->get<ew::Widget>() : nullptr;
  return w && lock->activeInHierarchy() && w->enabled();
}

void addControls(const ew::Scene& s, const ew::SceneObject& o, nlohmann::json& out) {
  for (const auto& child : o.children()) {
    const ew::Button* b = child->get<ew::Button>();
    const bool shown = b && child->activeInHierarchy() && b->enabled();  // a switched-off widget is not drawn
    if (b && !shown && o.name() == "LevelButtons") continue;  // another page of the grid
    if (b) out[child->name()] = {{"shown", shown}, {"enabled", b->interactable}, {"locked", locked(s, child->name())}};
    // Descends only into active objects, so buttons under a hidden holder are left out, while a
    // hidden button directly in an active holder other than the level grid is still listed as not
    // shown.
    if (child->activeSelf()) addControls(s, *child, out);
  }
}

}  // namespace

nlohmann::json dumpMenu(ew::Engine& engine) {
  const ew::Scene* s = engine.activeScene();
  if (!s || !isMenuScene(s->name())) return nullptr;
  // Typed as array and object from the start, so a menu with nothing to list yields [] and {}
  // rather than null.
  nlohmann::json panels = nlohmann::json::array(), controls = nlohmann::json::object();
  for (const auto& root : s->roots()) {
    if (!root->activeSelf() || root->name() != "Canvas") continue;
    for (const auto& p : root->children())
      if (p->activeSelf() && !p->get<ew::FocusNavigator>() && !p->get<ew::Button>()) panels.push_back(p->name());
    addControls(*s, *root, controls);
  }
  const ew::FocusNavigator* focus = engine.findFirst<ew::FocusNavigator>();
  const ew::Button* f = focus ? focus->focused() : nullptr;
  return {{"panels", panels}, {"focused", f ? nlohmann::json(f->object().name()) : nlohmann::json(nullptr)}, {"controls", controls}};
}

}  // namespace emberwing
