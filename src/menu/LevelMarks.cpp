/*
 * Recolours the enabled buttons of a level grid each frame from the stored progress, face and rim
 * together.
 */
#include "menu/LevelMarks.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "state/GameState.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

namespace {

// The face and the darker rim under it.
void colour(ew::Button& b, const ew::Vec4& c) {
  // An unchanged face ends the call, so the rim lookup and write run only when the colour changes.
  if (b.color == c) return;
  b.color = c;
  if (ew::SceneObject* rim = b.object().findChild("Rim"))
    if (auto* img = rim->get<ew::Image>()) img->color = {c.x * 0.45f, c.y * 0.45f, c.z * 0.45f, c.w};
}

}  // namespace

void LevelMarks::update() {
  ew::SceneObject* buttons = levelsPanel.get();
  if (!buttons) return;
  const int cleared = prefInt(engine(), prefkey::levels0);
  const auto& children = buttons->children();
  for (size_t i = 0; i < children.size(); ++i) {
    auto* b = children[i]->get<ew::Button>();
    // With 3 stored, children 0 to 2 take Cleared, and child 3 and those after it take Open.
    if (b && b->enabled()) colour(*b, int(i) < cleared ? Cleared : Open);
  }
}

}  // namespace emberwing
