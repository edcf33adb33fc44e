/*
 * Shows one page of a level grid by switching widgets, not objects, on and off; start picks the
 * first page and later moves go through showPage, which clamps them.
 */
#include "menu/LevelPager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Widget.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

namespace {

void enableWidgets(ew::SceneObject& o, bool on) {
  std::vector<ew::Widget*> widgets;
  o.getAllInChildren(widgets);
  for (ew::Widget* w : widgets) w->setEnabled(on);
}

}  // namespace

int LevelPager::levelCount() const {
  const ew::SceneObject* p = levelsPanel.get();
  return p ? int(p->children().size()) : 0;
}

// Rounds up: 45 levels at 20 a page give 64 / 20 = 3 pages. An empty grid still counts as one,
// which keeps the clamp in showPage valid.
int LevelPager::pageCount() const { return std::max(1, (levelCount() + pageSize - 1) / std::max(1, pageSize)); }

void LevelPager::start() {
  const int furthestOpen = std::clamp(prefInt(engine(), prefkey::levels0), 0, std::max(0, levelCount() - 1));
  page_ = -1;
  showPage(furthestOpen / std::max(1, pageSize));
}

void LevelPager::showPage(int page) {
  page = std::clamp(page, 0, pageCount() - 1);
  const int count = levelCount();
  for (ew::SceneObject* parent : {levelsPanel.get(), levelLockedPanel.get()}) {
    if (!parent) continue;
    for (size_t i = 0; i < parent->children().size(); ++i) {
      const bool onPage = int(i) / pageSize == page;
      // Touches only children whose state changes, but with page_ at -1 it sets all of them, since
      // off-page ones would otherwise look unchanged and stay on.
      if (onPage != (int(i) / pageSize == page_) || page_ < 0) enableWidgets(*parent->child(i), onPage);
    }
  }
  page_ = page;
  if (ew::Text* t = label.get()) {
    const int first = page * pageSize + 1, last = std::min(count, first + pageSize - 1);
    t->text = "LEVELS " + std::to_string(first) + "-" + std::to_string(last) + " OF " + std::to_string(count);
  }
}

}  // namespace emberwing
