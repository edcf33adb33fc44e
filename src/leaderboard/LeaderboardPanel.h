#pragma once
// The leaderboard panel: the top 10, the player's place with the neighbours above and below
// (the player's own rows highlighted), the connection state, and a name prompt shown the first
// time the board is opened without a name. A second tab shows one level's board: its best times
// (rank, name, time, dragon), the player's standing there, arrows across the levels the player
// has opened, and "RACE THE RECORD", which fetches the level's best run and races its ghost
// (through the Leaderboard service's record racer). A self-contained widget tree that any screen can host:
// build it under a parent object (a canvas or a widget of it). It reads the engine's Leaderboard
// service each frame and shows "not set up" when there is none.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace ew {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace ew

namespace emberwing {

class NameField;
struct BoardView;
struct BoardRow;
struct LevelRow;
struct RecordReply;

// Object names for tests and input scripts.
inline constexpr char kLeaderboardPanel[] = "LeaderboardPanel";
inline constexpr char kNamePrompt[] = "NamePrompt";
inline constexpr char kNameOkButton[] = "NameOkButton";
inline constexpr char kNameCancelButton[] = "NameCancelButton";
inline constexpr char kRenameButton[] = "RenameButton";
inline constexpr char kRefreshButton[] = "RefreshButton";
inline constexpr char kOverallTabButton[] = "BoardOverallTab";
inline constexpr char kLevelTabButton[] = "BoardLevelTab";
inline constexpr char kLevelPrevButton[] = "BoardLevelPrev";
inline constexpr char kLevelNextButton[] = "BoardLevelNext";
inline constexpr char kRaceRecordButton[] = "RaceRecordButton";

class LeaderboardPanel : public ew::Component {
 public:
  struct Row {
    ew::SceneObject* object = nullptr;
    ew::Image* highlight = nullptr;
    ew::Text *rank = nullptr, *name = nullptr, *score = nullptr;
  };

  ew::Text* status = nullptr;
  std::vector<Row> topRows, aroundRows;
  ew::SceneObject* prompt = nullptr;
  NameField* nameField = nullptr;
  ew::Text* nameError = nullptr;
  ew::Text* placeTitle = nullptr;

  // The tabs: the overall board, and one level's board.
  struct LevelRowWidgets {
    ew::SceneObject* object = nullptr;
    ew::Image* highlight = nullptr;
    ew::Text *rank = nullptr, *name = nullptr, *time = nullptr, *dragon = nullptr;
  };
  ew::SceneObject* overallPage = nullptr;
  ew::SceneObject* levelPage = nullptr;
  ew::Button* overallTab = nullptr;
  ew::Button* levelTab = nullptr;
  ew::Button* levelPrev = nullptr;
  ew::Button* levelNext = nullptr;
  ew::Text* levelTitle = nullptr;
  ew::Text* levelNote = nullptr;  // loading, empty, unreadable
  std::vector<LevelRowWidgets> levelRows;
  LevelRowWidgets standingRow;
  ew::Text* standingNote = nullptr;
  ew::Button* raceRecordButton = nullptr;
  ew::Text* recordMessage = nullptr;

  void onEnable() override;  // asks for a fresh board whenever the panel is shown
  void update() override;
  // Sends the typed name (the OK button, Return in the field).
  void submitName();
  void openNamePrompt();
  // Closes the prompt without a name; it opens again only from the name button.
  void cancelNamePrompt();
  void refreshBoard();
  void showOverallTab();
  // Opens the level tab on the level last raced (or the highest open one).
  void showLevelTab();
  void previousLevel();
  void nextLevel();
  // Shows level `n`'s board (clamped to the open levels).
  void showLevel(int n);
  int level() const { return level_; }
  bool onLevelTab() const;
  // Fetches the shown level's record and races it; what comes of it is said on the panel.
  void raceTheRecord();
  // The status line for a view (also the test's way to read what the player sees).
  static std::string statusText(const BoardView& v, bool configured);
  // The line over the level's rows: "" when they are shown.
  static std::string levelNoteText(const BoardView& v);
  // What the panel says of a record download that does not end in a race.
  static std::string recordText(const RecordReply& r);

 private:
  void show(const BoardView& v, bool configured);
  void fillRows(std::vector<Row>& rows, const std::vector<BoardRow>& data, std::int64_t self);
  void showLevelBoard(const BoardView& v);
  void fillLevelRow(LevelRowWidgets& w, const LevelRow& row, std::int64_t self);
  void recordArrived(const RecordReply& r);
  void sayRecord(const std::string& text);
  int openLevels() const;
  std::uint64_t shownVersion_ = ~std::uint64_t(0);
  bool promptDeclined_ = false;
  int level_ = 0;  // the level tab's level; 0 until it is first opened
  bool fetchingRecord_ = false;
};

// Builds the panel as a child of `parent`, filling it; returns its component.
LeaderboardPanel& buildLeaderboardPanel(ew::SceneObject& parent);
// The level tab's widgets, under `page` (LeaderboardLevelTab.cpp).
void buildLevelPage(ew::SceneObject& page, LeaderboardPanel& p);

// The "Leaderboard" scene: the panel alone on a canvas (for trying the board before a menu hosts it).
void buildLeaderboardScene(ew::Scene& scene);

}  // namespace emberwing
