// The board panel built headless into an empty scene, fed by the Leaderboard service, which
// watches "Completedscore" in the preference store.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/frames_until.h"
#include "leaderboard/Leaderboard.h"
#include "leaderboard/LeaderboardPanel.h"
#include "leaderboard/NameField.h"
#include "leaderboard_fake_service.h"

namespace emberwing::test {
namespace {

using namespace std::chrono_literals;

// Runs the panel and the Leaderboard service behind it against a fake score service inside the
// test's own process. A test prepares the service, calls open(), then acts as the player would: it
// types a name, clicks buttons or raises the stored score. The client's results reach the panel
// while frames run, so a test waits through frames() before it checks what is shown. The board
// must be built before the panel that reads it, and the scene is emptied before the board is
// destroyed.
struct LeaderboardPanelThreads : ::testing::Test {
  ew::Engine engine;
  ew::PrefStore prefs;
  ew::Input input{engine};
  ew::UiSystem ui{engine};
  FakeScores service;
  std::unique_ptr<Leaderboard> board;
  LeaderboardPanel* panel = nullptr;

  // With `configured` false the board gets no transport at all, which stands for a game with no
  // service set up; the panel is built all the same. No name is chosen here, so a test has to give
  // one itself.
  void open(bool configured = true) {
    LeaderboardClient::Settings s;
    s.firstRetry = 20ms;
    s.maxRetry = 40ms;
    board = std::make_unique<Leaderboard>(engine, configured ? std::make_unique<FakeTransport>(service) : nullptr, s);
    engine.setPrefs(&prefs);
    engine.openEmptyScene();
    ew::SceneObject& canvas = engine.create("Canvas");
    canvas.add<ew::Canvas>();
    panel = &buildLeaderboardPanel(canvas);
  }
  void TearDown() override {
    engine.openEmptyScene();  // the panel goes before the service it reads
    board.reset();
  }
  // Runs frames (the engine delivers the client's results) until `done`, 60 s at most: the
  // worker thread may be slow to get the processor on a busy machine, under a sanitizer.
  template <class Pred>
  bool frames(Pred done) {
    if (test::framesUntil(engine, done, 60s, 1ms)) return true;
    ADD_FAILURE() << "timed out after 60 s waiting for the leaderboard client's results to reach the panel";
    return false;
  }
  // Text as the platform's keyboard delivers it: composed characters, not keys.
  void type(const std::string& utf8) {
    input.injectText(utf8);
    engine.runFrame();
  }
  void press(ew::Key k) {
    input.injectKey(k, true);
    engine.runFrame();
    input.injectKey(k, false);
    engine.runFrame();
  }
  // Reads the count through with(), because the client's worker may be using the service at the
  // same moment.
  size_t posts() {
    return service.with([](FakeScores& s) { return s.postIdsReceived.size(); });
  }
};

TEST_F(LeaderboardPanelThreads, FirstOpeningAsksForANameThenShowsTheBoardWithThePlayerHighlighted) {
  // Filled in before open(), while no client is running yet. Scores of 40 and 5 leave room for the
  // player's 10 between them.
  service.players[1] = {"Rival", "t1", 40};
  service.players[2] = {"Other", "t2", 5};
  open();
  ASSERT_TRUE(frames([&] { return panel->prompt->activeInHierarchy(); }));
  // Empties the field first, so that its text can come from nothing but the three letters typed.
  panel->nameField->text.clear();
  type("A");
  type("s");
  type("h");
  EXPECT_EQ(panel->nameField->text, "Ash");
  engine.findByName(kNameOkButton)->get<ew::Button>()->click();
  EXPECT_FALSE(panel->prompt->activeInHierarchy());
  prefs.setInt(kCompletedScoreKey, 10);
  ASSERT_TRUE(frames([&] { return posts() == 1 && panel->topRows[2].object->activeInHierarchy(); }));
  panel->refreshBoard();
  ASSERT_TRUE(frames([&] { return panel->status->text == "Online as Ash" && panel->topRows[2].object->activeInHierarchy(); }));
  // Sorts the colours of the visible rows by name: the player's must be a single one, and the two
  // others must match each other but not the player's.
  std::vector<ew::Vec4> selfColours, otherColours;
  for (const auto& row : panel->topRows) {
    if (!row.object->activeInHierarchy()) continue;
    (row.name->text == "Ash" ? selfColours : otherColours).push_back(row.highlight->color);
  }
  ASSERT_EQ(selfColours.size(), 1u);
  ASSERT_EQ(otherColours.size(), 2u);
  EXPECT_EQ(otherColours[0], otherColours[1]);
  EXPECT_NE(selfColours[0], otherColours[0]);
  EXPECT_EQ(panel->topRows[1].name->text, "Ash");  // 40, 10, 5
  ASSERT_TRUE(panel->aroundRows[0].object->activeInHierarchy());
  EXPECT_EQ(panel->aroundRows[0].name->text, "Ash");
  EXPECT_EQ(panel->aroundRows[0].score->text, "10");
}

TEST_F(LeaderboardPanelThreads, EachRiseOfCompletedscoreIsPostedOnce) {
  open();
  board->client().chooseName("Watcher");
  ASSERT_TRUE(frames([&] { return board->client().view().playerId != 0; }));
  // Only a value above the highest seen so far counts: 5, 10 and 15 are posted, while the repeats
  // and the fall back to 5 are not. A frame after each value lets the board see it before the next
  // replaces it.
  for (int v : {5, 5, 10, 10, 5, 15}) {
    prefs.setInt(kCompletedScoreKey, v);
    engine.runFrame();
  }
  // Three posts received with none left waiting shows that no fourth is queued behind them.
  ASSERT_TRUE(frames([&] { return posts() == 3 && board->client().view().pendingPosts == 0; }));
  EXPECT_EQ(service.with([](FakeScores& s) { return s.players[1].best; }), 15);
}

TEST_F(LeaderboardPanelThreads, AnUnreachableServiceShowsOfflineAndKeepsTheScore) {
  // Down before the board is built, so the client's first request already fails.
  service.up = false;
  open();
  ASSERT_TRUE(frames([&] { return panel->prompt->activeInHierarchy(); }));  // offline, no name yet
  panel->nameField->text = "Lonely";
  engine.findByName(kNameOkButton)->get<ew::Button>()->click();
  prefs.setInt(kCompletedScoreKey, 5);
  // The three conditions are awaited together because they come about separately: the name is
  // taken, the score is queued and the service is found unreachable.
  ASSERT_TRUE(frames([&] {
    return panel->status->text.rfind("Offline", 0) == 0 && !board->client().view().needsName &&
           board->client().view().pendingPosts == 1;
  }));
  EXPECT_FALSE(panel->prompt->activeInHierarchy());  // a name is chosen, waiting to be sent
  EXPECT_NE(panel->status->text.find("1 score(s) will be sent"), std::string::npos) << panel->status->text;
  // Nothing else prompts the client here; its own retry, 40 ms apart at most, has to find the
  // service again, register the name and send the score.
  service.with([](FakeScores& s) { return s.up = true; });
  ASSERT_TRUE(frames([&] { return posts() == 1 && board->client().view().pendingPosts == 0; }));
}

TEST_F(LeaderboardPanelThreads, RenamingIsNotInterruptedByBoardUpdates) {
  open();
  board->client().chooseName("Steady");
  ASSERT_TRUE(frames([&] { return board->client().view().playerId != 0; }));
  engine.findByName(kRenameButton)->get<ew::Button>()->click();
  ASSERT_TRUE(panel->prompt->activeInHierarchy());
  EXPECT_EQ(panel->nameField->text, "Steady");
  prefs.setInt(kCompletedScoreKey, 5);  // a post and a fresh board arrive while the prompt is open
  ASSERT_TRUE(frames([&] { return posts() == 1 && board->client().view().pendingPosts == 0; }));
  // Five more frames give the panel time to react to the new board; the prompt must still be open
  // after them.
  engine.runFrames(5);
  EXPECT_TRUE(panel->prompt->activeInHierarchy());
  panel->nameField->text = "Steadier";
  engine.findByName(kNameOkButton)->get<ew::Button>()->click();
  // Player 1 must carry the new name, so this is a rename and not a second player.
  ASSERT_TRUE(frames([&] { return service.with([](FakeScores& s) { return s.players[1].name; }) == "Steadier"; }));
  ASSERT_TRUE(frames([&] { return panel->status->text == "Online as Steadier"; }));
}

TEST_F(LeaderboardPanelThreads, ThePromptCanBeDeclinedAndReopenedFromTheNameButton) {
  open();
  ASSERT_TRUE(frames([&] { return panel->prompt->activeInHierarchy(); }));
  engine.findByName(kNameCancelButton)->get<ew::Button>()->click();
  // Still without a name, the client reads the board again; the fresh result must change the
  // status line without bringing the declined prompt back.
  panel->refreshBoard();
  ASSERT_TRUE(frames([&] { return panel->status->text == "Choose a name to join the board"; }));
  engine.runFrames(5);
  EXPECT_FALSE(panel->prompt->activeInHierarchy());  // the board stays visible
  engine.findByName(kRenameButton)->get<ew::Button>()->click();
  EXPECT_TRUE(panel->prompt->activeInHierarchy());
}

TEST_F(LeaderboardPanelThreads, WithoutAServiceThePanelSaysItIsNotSetUp) {
  open(false);
  // There is no reply to wait for, so a few frames are enough for the panel to settle.
  engine.runFrames(3);
  EXPECT_NE(panel->status->text.find("not set up"), std::string::npos) << panel->status->text;
  EXPECT_FALSE(panel->prompt->activeInHierarchy());
  for (const auto& row : panel->topRows) EXPECT_FALSE(row.object->activeInHierarchy());
}

}  // namespace
}  // namespace emberwing::test
