/*
 * Lays out one button and one padlock per level, all created up front, and wires them to the grid,
 * the marks and the pager. Buttons and locks sit in two separate holders, and these components
 * receive references to the holders rather than to single widgets. Levels twenty apart share a
 * position, so the layout works only with one page showing at a time.
 */
#include "scenes/common/LevelGridUi.h"

#include "menu/GuiManagers.h"
#include "menu/LevelMarks.h"
#include "menu/LevelPager.h"
#include "menu/MenuWidgets.h"
#include "scenes/common/MenuUi.h"

namespace emberwing {

using ew::Vec2;
using namespace menuui;

namespace {

constexpr int kColumns = 5, kRows = 4;
constexpr Vec2 kCell{196.f, 96.f}, kButton{172.f, 80.f};
constexpr Vec2 kGridCentre{0.5f, 0.5f};

Vec2 slotPosition(int i) {
  // The index starts at 0 and wraps every 20. For i = 7 the slot is 7, column 2, row 1, giving x =
  // 0 and y = -0.5 * 96 + 15 = -33; i = 27 lands on the same spot.
  const int slot = i % (kColumns * kRows);
  const int col = slot % kColumns, row = slot / kColumns;
  return {(float(col) - (kColumns - 1) * 0.5f) * kCell.x, (float(row) - (kRows - 1) * 0.5f) * kCell.y + 15.f};
}

ew::SceneObject& holder(ew::SceneObject& parent, const char* name) {
  ew::SceneObject& o = parent.addChild(name);
  auto& img = o.add<ew::Image>();
  // Stretched so that the children's centre anchor means the centre of the whole panel.
  img.stretch();
  img.color = ew::Vec4(0.f);
  return o;
}

}  // namespace

LevelPager& buildLevelGrid(ew::SceneObject& panel, GuiManagers& grid, int levels) {
  plate(panel, "GridPlate", kGridCentre, {0.f, 42.f}, {kColumns * kCell.x + 40.f, kRows * kCell.y + 86.f});
  ew::SceneObject& buttons = holder(panel, "LevelButtons");
  // Added after the buttons, so the padlocks are drawn over them.
  ew::SceneObject& locks = holder(panel, "LevelLocks");
  for (int i = 0; i < levels; ++i) {
    const std::string n = std::to_string(i + 1);
    auto& b = button(buttons, "Level" + n, n, kGridCentre, slotPosition(i), kButton, theme::kGold, 40.f);
    b.interactable = false;
    b.bind(&grid, &GuiManagers::lvlSelection, i + 1);
    widget<menuui::LockBadge>(locks, "Lock" + n, kGridCentre, slotPosition(i), kButton + Vec2(2.f, 8.f)).label = n;
  }
  grid.levelsPanel = ew::ref(buttons);
  grid.levelLockedPanel = ew::ref(locks);
  auto& marks = panel.add<LevelMarks>();
  marks.levelsPanel = ew::ref(buttons);
  marks.Open = theme::kGold;
  marks.Cleared = theme::kTeal;

  auto& pager = panel.add<LevelPager>();
  pager.levelsPanel = ew::ref(buttons);
  pager.levelLockedPanel = ew::ref(locks);
  // Gives 232, below the last row of buttons, which ends at 199, and inside the plate, which ends
  // at 277.
  const float y = kRows * kCell.y * 0.5f + 40.f;
  pager.label = ew::ref(caption(panel, "PageLabel", "", kGridCentre, {0.f, y}, {420.f, 50.f}, 26.f, theme::kStone, true));
  button(panel, "PagePrevTen", "<<", kGridCentre, {-400.f, y}, {110.f, 50.f}, theme::kStone).bind(&pager, &LevelPager::previousTen);
  button(panel, "PagePrev", "<", kGridCentre, {-270.f, y}, {110.f, 50.f}, theme::kStone).bind(&pager, &LevelPager::previousPage);
  button(panel, "PageNext", ">", kGridCentre, {270.f, y}, {110.f, 50.f}, theme::kStone).bind(&pager, &LevelPager::nextPage);
  button(panel, "PageNextTen", ">>", kGridCentre, {400.f, y}, {110.f, 50.f}, theme::kStone).bind(&pager, &LevelPager::nextTen);
  return pager;
}

}  // namespace emberwing
