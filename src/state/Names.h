#pragma once
// The names by which the screens meet: the keys of the preference store, the scenes with their
// build indices, and the tags of scene objects that the game compares or looks up.

namespace emberwing {

// Integer keys of the preference store. Keys are case-sensitive ("sound" and "Sound" differ);
// every read passes 0 as the default, and 0 is a valid state of every key.
namespace prefkey {
inline constexpr char totalscore[] = "totalscore";          // coin balance
inline constexpr char levels0[] = "levels0";                // highest level completed, 0 = none
inline constexpr char Completedscore[] = "Completedscore";  // completion points, +5 per new level
inline constexpr char boost[] = "boost";                    // boosts the player can fire
inline constexpr char unlock2[] = "unlock2";                // dragon 2 unlocked when >= 2
inline constexpr char unlock3[] = "unlock3";                // dragon 3 unlocked when >= 3
inline constexpr char unlock4[] = "unlock4";                // dragon 4 unlocked when >= 4
inline constexpr char soundMenu[] = "sound";                // dragon screens: 0 on, 2 muted, 3 on
inline constexpr char soundGrid[] = "Sound";                // level grid and vehicle screens, same codes
inline constexpr char rewardd[] = "rewardd";                // 100 = a rewarded video may pay
inline constexpr char enemyactivez[] = "enemyactivez";      // view toggle: 0 view 0, 1 view 1, 10 handled
inline constexpr char carselectednow[] = "carselectednow";  // always 0
inline constexpr char carselected[] = "carselected";        // never written
inline constexpr char totalCash[] = "totalCash";            // never written
inline constexpr char arenabest[] = "arenabest";            // the arena's best score
}  // namespace prefkey

// Scenes by name and build index (the scene table is in scenes/SceneList.cpp). Build index 0
// (start-up: splash and ad bootstrap) and 1 (what the splash opens) are fixed places; the order of the others is ours.
namespace scene {
inline constexpr char Startup[] = "Startup";
inline constexpr char Loading[] = "Loading";
inline constexpr char MainMenu[] = "MainMenu";
inline constexpr char GamePlay[] = "GamePlay";
inline constexpr char CarSelection[] = "CarSelection";
inline constexpr char Levels[] = "Levels";
inline constexpr char Arena[] = "Arena";  // the dogfight
// The combat HUD's "Main menu" target; differs from MainMenu in one letter. Register it as an
// alias of MainMenu when the build list is assembled.
inline constexpr char Mainmenu[] = "Mainmenu";

inline constexpr int StartupIndex = 0;
inline constexpr int AfterSplashIndex = 1;  // the loading screen, which reaches MainMenu
inline constexpr int MainMenuIndex = 2;
inline constexpr int GamePlayIndex = 3;
inline constexpr int CarSelectionIndex = 4;
inline constexpr int LevelsIndex = 5;
inline constexpr int ArenaIndex = 6;

}  // namespace scene

// The four dragons by number (1..4), as boards and captions name them.
inline constexpr const char* kDragonNames[4] = {"Ember", "Frost", "Venom", "Shadow"};

// Tags of scene objects that the game compares or looks up.
namespace tag {
inline constexpr char Lcom[] = "Lcom";              // the finish trigger
inline constexpr char Hurdles[] = "Hurdles";        // obstacles, solid or trigger
inline constexpr char Cam[] = "Cam";                // slow-motion camera zones
inline constexpr char oppo[] = "oppo";              // opponent dragons
inline constexpr char dragon1[] = "dragon1";        // opponent 1, homing target
inline constexpr char dragon2[] = "dragon2";        // opponent 2
inline constexpr char dragon3[] = "dragon3";        // opponent 3
inline constexpr char players[] = "players";        // player dragon as the opponents' target
inline constexpr char Bullet[] = "Bullet";          // player dragon as the turrets' target
inline constexpr char firebullet[] = "firebullet";  // fireballs
inline constexpr char carPos[] = "carPos";          // vehicle screens' start marker
}  // namespace tag

}  // namespace emberwing
