#pragma once
// The leaderboard panel: the top 10, the player's place with the neighbours above and below
// (the player's own rows highlighted), the connection state, and a name prompt shown the first
// time the board is opened without a name. A self-contained widget tree that any screen can host:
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

// Object names for tests and input scripts.
inline constexpr char kLeaderboardPanel[] = "LeaderboardPanel";
inline constexpr char kNamePrompt[] = "NamePrompt";
inline constexpr char kNameOkButton[] = "NameOkButton";
inline constexpr char kNameCancelButton[] = "NameCancelButton";
inline constexpr char kRenameButton[] = "RenameButton";
inline constexpr char kRefreshButton[] = "RefreshButton";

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

  void onEnable() override;  // asks for a fresh board whenever the panel is shown
  void update() override;
  // Sends the typed name (the OK button, Return in the field).
  void submitName();
  void openNamePrompt();
  // Closes the prompt without a name; it opens again only from the name button.
  void cancelNamePrompt();
  void refreshBoard();
  // The status line for a view (also the test's way to read what the player sees).
  static std::string statusText(const BoardView& v, bool configured);

 private:
  void show(const BoardView& v, bool configured);
  void fillRows(std::vector<Row>& rows, const std::vector<BoardRow>& data, std::int64_t self);
  std::uint64_t shownVersion_ = ~std::uint64_t(0);
  bool promptDeclined_ = false;
};

// Builds the panel as a child of `parent`, filling it; returns its component.
LeaderboardPanel& buildLeaderboardPanel(ew::SceneObject& parent);

// The "Leaderboard" scene: the panel alone on a canvas (for trying the board before a menu hosts it).
void buildLeaderboardScene(ew::Scene& scene);

}  // namespace emberwing
