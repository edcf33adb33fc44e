#pragma once
// Pages through a long level grid: only one page of buttons (and their locks) draws and reacts at
// a time. It opens on the page of the furthest open level; the page buttons step by one or ten.
// Paging only switches the widgets on and off, so the grid's own locking is left alone.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "menu/MenuRefs.h"

namespace emberwing {

class LevelPager : public ew::Component {
 public:
  int pageSize = 20;
  ObjRef levelsPanel, levelLockedPanel;
  ew::Ref<ew::Text> label;  // "LEVELS 21-40 OF 3000"

  void start() override;
  void nextPage() { showPage(page_ + 1); }
  void previousPage() { showPage(page_ - 1); }
  void nextTen() { showPage(page_ + 10); }
  void previousTen() { showPage(page_ - 10); }
  void showPage(int page);  // clamped to the pages there are
  int page() const { return page_; }
  int pageCount() const;

 private:
  int levelCount() const;
  int page_ = 0;
};

}  // namespace emberwing
