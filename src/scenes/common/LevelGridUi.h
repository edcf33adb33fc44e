#pragma once
// The level grid's controls, shared by the main menu's level panel and the "Levels" screen: a
// button per level ("Level1".."Level3000", locked until the grid opens it) with a padlock over each,
// twenty to a page, and the page buttons below.
#include "engine/core/SceneObject.h"

namespace emberwing {

class GuiManagers;
class LevelPager;

inline constexpr int kLevelButtons = 3000;

// Builds the grid inside `panel`, hands its parents to `grid` and binds each button to
// grid.lvlSelection with its level number. Returns the pager.
LevelPager& buildLevelGrid(ew::SceneObject& panel, GuiManagers& grid, int levels = kLevelButtons);

}  // namespace emberwing
