#pragma once
// The main menu: the backdrop with the dragon stage, the orbiting menu camera and the dragon
// camera, and the six panels of GuiManager (main, dragons, levels with the level grid, our other
// titles, exit question, loading). Control names below are what input scripts press.
namespace ew {
class Scene;
}

namespace emberwing {

namespace mainmenu {
inline constexpr char kMainPanel[] = "MainPanel";
inline constexpr char kDragonPanel[] = "DragonPanel";
inline constexpr char kLevelPanel[] = "LevelPanel";
inline constexpr char kPromoPanel[] = "PromoPanel";
inline constexpr char kExitPanel[] = "ExitPanel";
inline constexpr char kLoadingPanel[] = "LoadingPanel";
inline constexpr char kMenuCamera[] = "MenuCamera";
inline constexpr char kNextButton[] = "NextButton";
inline constexpr char kCoins[] = "Coins";
inline constexpr char kCoins1[] = "DragonCoins";
}  // namespace mainmenu

void buildMainMenuScene(ew::Scene& s);

}  // namespace emberwing
