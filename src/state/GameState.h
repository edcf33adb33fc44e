#pragma once
// The facts that carry the game from screen to screen: preference keys, the class-wide values of
// the game's components, the scenes and the tags the game tests.
//
// Class-wide values live for the whole run and survive scene loads. They form one record,
// `gameState`, and each is also reachable through a thin struct named after the component that owns
// it, in namespace `emberwing::state`, so that every screen reads and writes them as
// `state::GameBehaviour::playerhealth`, `state::GuiManager::dragon`.
// Owner components may re-export their values as static references of the same name (see
// FlightSystem, GameBehaviour, racebtnSpeedup), so `GameBehaviour::Lcom` names the same value.
// They are plain variables: main thread only, no accessor between reader and writer.
#include <nlohmann/json.hpp>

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

// Scenes by name and build index (the scene table is in scenes/SceneList.cpp). Build index 0 (start-up: splash and ad bootstrap) and 1
// (what the splash opens) are fixed places; the order of the others is ours.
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

// The class-wide values: one record for the whole run, its initial values written once, here.
struct GameStateRecord {
  struct GuiManager {
    int dragon = 1;       // dragon on show / in play, 1..4; 0 after "home"/"next"
    int dragonlevel = 0;  // level to play, from 1
  } guiManager;
  struct LevelManager {
    bool next = false;  // "next" left the level: the menu opens on its level panel
  } levelManager;
  struct GameBehaviour {
    int playerhealth = 100;
    bool Lcom = false;   // finish reached, not yet handled
    bool Lfail = false;  // level failed, not yet handled
    bool hit = false;    // obstacle struck, flight model not yet reacted
  } gameBehaviour;
  struct FlightSystem {
    int boost = 0;  // copy of "boost" taken when the dragon starts
  } flightSystem;
  struct DistanceMeasuring {
    float distance = 0.f;  // last measured distance to the finish
  } distanceMeasuring;
  struct racebtnSpeedup {
    bool is_Touched = false;  // the speed-up control is held
  } speedup;
  struct adInitialize {
    bool initializeOnce = true;  // the ad bootstrap has not run yet
  } adInit;
  struct CarSelectionManager {
    bool backToGrid = false;  // the vehicle picker left for the menu: it opens on its level panel once
  } carSelection;
};

// The run's record. Main thread only, no accessor between reader and writer.
inline GameStateRecord gameState;

// The same values under their owners' names: `state::GuiManager::dragon` is gameState's field.
namespace state {

struct GuiManager {
  static inline int& dragon = gameState.guiManager.dragon;
  static inline int& dragonlevel = gameState.guiManager.dragonlevel;
};

struct LevelManager {
  static inline bool& next = gameState.levelManager.next;
};

struct GameBehaviour {
  static inline int& playerhealth = gameState.gameBehaviour.playerhealth;
  static inline bool& Lcom = gameState.gameBehaviour.Lcom;
  static inline bool& Lfail = gameState.gameBehaviour.Lfail;
  static inline bool& hit = gameState.gameBehaviour.hit;
};

struct FlightSystem {
  static inline int& boost = gameState.flightSystem.boost;
};

struct DistanceMeasuring {
  static inline float& distance = gameState.distanceMeasuring.distance;
};

struct racebtnSpeedup {
  static inline bool& is_Touched = gameState.speedup.is_Touched;
};

struct adInitialize {
  static inline bool& initializeOnce = gameState.adInit.initializeOnce;
};

struct CarSelectionManager {
  static inline bool& backToGrid = gameState.carSelection.backToGrid;
};

}  // namespace state

// Puts every class-wide value back to its initial value (tests; a fresh run): one assignment.
void resetGameState();

// Every class-wide value keyed "Owner.name", e.g. "GameBehaviour.playerhealth".
nlohmann::json dumpGameState();

}  // namespace emberwing
