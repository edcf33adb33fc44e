// The board panel's level tab, built headless and fed through the real HTTP transport by a fake
// service on loopback: a level's best times in order with the player's standing, arrows across the
// open levels only, hostile replies shown as a message, and "RACE THE RECORD" with a good, a
// foreign, an unreadable and an oversized record.
// (Suite names carry "Threads": the ThreadSanitizer pass runs them.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/fresh_state.h"
#include "game/frames_until.h"
#include "leaderboard/HttpTransport.h"
#include "leaderboard/Leaderboard.h"
#include "leaderboard/LeaderboardPanel.h"
#include "level/RecordRace.h"
#include "race/BestTimes.h"
#include "race/RaceRecord.h"
#include "race/RaceStamp.h"
#include "runs_fake_server.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace emberwing::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using nlohmann::json;

// Drives the board panel's level tab from a click to the text on screen, against answers scripted
// by level and kind. A test sets its answers first, then open() builds board, scene and panel and
// waits until the player is known; after that the test clicks buttons by name. Replies arrive
// while frames run, so what depends on one is waited for through frames(). The hostile and record
// suites run the same fixture over tables of replies. The panel belongs to the scene and must not
// be read once the scene has changed.
json levelRow(int rank, long long id, const std::string& name, long long ms, int dragon) {
  // The frame count follows from the time at 60 frames a second, in whole-number division: 65230
  // ms gives 3913.
  return {{"rank", rank}, {"id", id}, {"name", name}, {"time_ms", ms}, {"frames", ms * 60 / 1000},
          {"dragon", dragon}, {"run_id", "run" + std::to_string(rank)}};
}

// A record of `level` as this build flies it, unless the test makes it foreign.
RaceRecord record(int level) {
  RaceRecord r;
  // Build and course hash are taken from the running code, so the record matches this build until
  // a test changes one of them.
  r.header = {std::string(gameBuildId()), courseFileHash(layoutOfLevel(level)), level, 2, 60, 1};
  // Frames and time agree to a hundredth of a second: 3914 frames at 60 a second last 65.233 s,
  // against the 65.230 s stated.
  r.header.frames = 3914;
  r.header.timeMs = 65230;
  ew::InputScript::parse("30 click CalibrateButton\n600 press SpeedUpButton\n", r.input);
  return r;
}

// Opened in binary so that the kept record can be compared byte for byte with what the service
// sent. A file that cannot be opened reads as an empty string.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Members are built from the top down and destroyed in reverse: the engine comes before the input
// and UI built on it, and the service before the board whose transport takes its address.
struct LevelTabThreads : ::testing::Test {
  FreshState fresh;
  ew::Engine engine;
  ew::PrefStore prefs;
  ew::Input input{engine};
  ew::UiSystem ui{engine};
  RunsFakeServer service;
  std::unique_ptr<Leaderboard> board;
  // Not owned: it points into the scene that open() builds, and dangles once that scene is
  // replaced, by TearDown or by a race that starts.
  LeaderboardPanel* panel = nullptr;
  // The process id and the test's name keep the folders of tests running at the same time apart.
  fs::path world = fs::temp_directory_path() / ("lb-world-" + std::to_string(getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());

  // The board on its own screen with levels 1 to 6 open, the last level raced `lastLevel`.
  void open(int lastLevel = 3) {
    // Short retry waits keep the tests with failing replies quick.
    LeaderboardClient::Settings s;
    s.firstRetry = 20ms;
    s.maxRetry = 40ms;
    board = std::make_unique<Leaderboard>(engine, std::make_unique<HttpTransport>(service.url()), s);
    // The racer is handed the test's own folder, so a downloaded record is kept there and can be
    // looked for afterwards.
    board->setRecordRacer([this](int level, const std::string& text) { return raceWorldRecord(engine, world, level, text); });
    engine.setPrefs(&prefs);
    // Five levels completed leave level 6 open and level 7 locked. This and the last level raced
    // are set before the panel is built, so it finds them whenever it first reads them.
    prefs.setInt(prefkey::levels0, 5);
    gameState.GuiManager.dragonlevel = lastLevel;
    engine.addScene({scene::GamePlay, [](ew::Scene&) {}, {}});  // where a raced record leads
    engine.openEmptyScene();
    ew::SceneObject& canvas = engine.create("Canvas");
    canvas.add<ew::Canvas>();
    panel = &buildLeaderboardPanel(canvas);
    board->client().chooseName("Ash");  // the service makes Ash player 1
    // Waits for the player's id, because the highlighted row and the standing depend on who the
    // player is. A failed ASSERT here leaves open() but not the test that called it.
    ASSERT_TRUE(frames([&] { return board->client().view().playerId == 1; }));
  }
  void TearDown() override {
    engine.openEmptyScene();  // the panel goes before the service it reads
    // The board goes before the folder, since it holds the racer that writes there.
    board.reset();
    fs::remove_all(world);
  }
  // Runs frames until `done` holds, for 60 s at most. A timeout is reported here and returned as
  // false, so a caller wraps the call in ASSERT_TRUE to stop at that point.
  template <class Pred>
  bool frames(Pred done) {
    if (test::framesUntil(engine, done, 60s, 1ms)) return true;
    ADD_FAILURE() << "timed out after 60 s waiting for the leaderboard client's results to reach the panel";
    return false;
  }
  // Calls the button directly, with no pointer involved. If the name is not found the test fails,
  // but the ASSERT returns from click() alone and the test's next line still runs.
  void click(const char* name) {
    ew::SceneObject* o = engine.findByName(name);
    ASSERT_NE(o, nullptr) << name;
    o->get<ew::Button>()->click();
  }
  // The name must be that of a button in the current scene: the lookup is used unchecked.
  bool interactable(const char* name) { return engine.findByName(name)->get<ew::Button>()->interactable; }
  // Counts the active rows rather than taking the list's size, since a row can exist and be
  // hidden.
  int rowsShown() const {
    int n = 0;
    for (const auto& r : panel->levelRows) n += r.object->activeInHierarchy();
    return n;
  }
};

TEST_F(LevelTabThreads, TheLevelTabListsTheBestTimesInOrderAndThePlayersStanding) {
  // Nothing is scripted for level 4, so the step to it further down meets the service's own
  // answer: no runs and no standing.
  service.answer(3, "top", {200, json{{"level", 3},
                                      {"entries", {levelRow(1, 2, "Rival", 65230, 2), levelRow(2, 1, "Ash", 67004, 1),
                                                   levelRow(3, 3, "Other", 70500, 4)}}}
                                     .dump()});
  service.answer(3, "standing", {200, levelRow(2, 1, "Ash", 67004, 1).dump()});
  open();
  click(kLevelTabButton);
  EXPECT_FALSE(panel->overallPage->activeInHierarchy());
  // This is the one wait for level 3. The standing is checked below without another, so it has to
  // reach the panel no later than the rows.
  ASSERT_TRUE(frames([&] { return rowsShown() == 3; }));
  EXPECT_EQ(panel->levelTitle->text, "Level 3");
  // Times show as minutes, two-digit seconds and three-digit milliseconds: 65230 ms is 1:05.230
  // and 70500 ms is 1:10.500. Dragons 2, 1 and 4 show by name.
  const char* expected[3][4] = {{"1", "Rival", "1:05.230", "Frost"}, {"2", "Ash", "1:07.004", "Ember"},
                                {"3", "Other", "1:10.500", "Shadow"}};
  for (int i = 0; i < 3; ++i) {
    const auto& r = panel->levelRows[std::size_t(i)];
    EXPECT_EQ(r.rank->text, expected[i][0]);
    EXPECT_EQ(r.name->text, expected[i][1]);
    EXPECT_EQ(r.time->text, expected[i][2]);
    EXPECT_EQ(r.dragon->text, expected[i][3]);
  }
  EXPECT_NE(panel->levelRows[1].highlight->color, panel->levelRows[0].highlight->color) << "the player's row stands out";
  ASSERT_TRUE(panel->standingRow.object->activeInHierarchy());
  EXPECT_EQ(panel->standingRow.rank->text, "2");
  EXPECT_EQ(panel->standingRow.time->text, "1:07.004");
  EXPECT_TRUE(panel->levelNote->text.empty()) << panel->levelNote->text;

  click(kLevelNextButton);  // level 4: nobody has a verified run there
  // Waiting for level 4's note first makes the next checks meaningful: rows still active after it
  // would be left over from level 3.
  ASSERT_TRUE(frames([&] { return panel->levelNote->text == "No verified runs on level 4 yet"; }));
  EXPECT_EQ(rowsShown(), 0) << "level 3's rows under level 4's title";
  EXPECT_FALSE(panel->standingRow.object->activeInHierarchy());
  EXPECT_EQ(panel->standingNote->text, "No verified run of yours here yet");
}

TEST_F(LevelTabThreads, TheArrowsStepAcrossTheOpenLevelsOnly) {
  open(1);
  click(kLevelTabButton);
  EXPECT_EQ(panel->level(), 1);
  EXPECT_FALSE(interactable(kLevelPrevButton));
  // Five clicks lead from level 1 to level 6; the other three must change nothing.
  for (int i = 0; i < 8; ++i) click(kLevelNextButton);
  EXPECT_EQ(panel->level(), 6) << "levels 1 to 5 completed, 6 open, 7 locked";
  EXPECT_FALSE(interactable(kLevelNextButton));
  EXPECT_TRUE(interactable(kLevelPrevButton));
  click(kLevelPrevButton);
  EXPECT_EQ(panel->levelTitle->text, "Level 5");
  // Level 5's answer has arrived once this note shows, so its request is sure to be in the list
  // copied next.
  ASSERT_TRUE(frames([&] { return panel->levelNote->text == "No verified runs on level 5 yet"; }));
  const auto asked = service.requests();
  EXPECT_NE(std::find(asked.begin(), asked.end(), "GET /v1/levels/5/top"), asked.end());
  EXPECT_EQ(std::find(asked.begin(), asked.end(), "GET /v1/levels/7/top"), asked.end());
  click(kOverallTabButton);
  EXPECT_TRUE(panel->overallPage->activeInHierarchy());
  EXPECT_FALSE(panel->levelPage->activeInHierarchy());
}

// Whatever the service answers for a level, the tab says the board could not be read and shows
// no half-read rows; the rest of the panel carries on.
struct HostileLevelReply {
  const char* name;
  // An empty `standing` leaves the service's own answer in place, so that the top reply alone is
  // at fault.
  std::string top, standing;
};

// A sound board of one row, for the case where only the standing is broken: even then the good row
// must not show.
std::string goodTop() { return json{{"level", 3}, {"entries", {levelRow(1, 2, "Rival", 65230, 2)}}}.dump(); }

// Each of the 101 rows is well formed, with rank and time rising together (60001 ms to 60101 ms),
// so it is their number that gets the reply refused.
std::string manyRows() {
  json entries = json::array();
  for (int i = 1; i <= 101; ++i) entries.push_back(levelRow(i, i + 1, "R" + std::to_string(i), 60000 + i, 1));
  return json{{"level", 3}, {"entries", entries}}.dump();
}

struct LevelTabHostileThreads : LevelTabThreads, ::testing::WithParamInterface<HostileLevelReply> {};

TEST_P(LevelTabHostileThreads, AHostileLevelReplyIsAMessageOnTheTab) {
  const HostileLevelReply& c = GetParam();
  service.answer(3, "top", {200, c.top});
  if (!c.standing.empty()) service.answer(3, "standing", {200, c.standing});
  // Capturing starts before open(), so no line logged on the way to the message is missed.
  ew::LogCapture log;
  open();
  click(kLevelTabButton);
  ASSERT_TRUE(frames([&] { return panel->levelNote->text == "The board of level 3 could not be read"; }));
  EXPECT_EQ(rowsShown(), 0);
  EXPECT_FALSE(panel->standingRow.object->activeInHierarchy());
  EXPECT_TRUE(log.contains(kUnreadableReplyText));
  ASSERT_TRUE(frames([&] { return panel->status->text.find("cannot be read") != std::string::npos; }));
  click(kLevelPrevButton);  // another level answers well: the tab recovers
  ASSERT_TRUE(frames([&] { return panel->levelNote->text == "No verified runs on level 2 yet"; }));
}

// The replies go out with status 200, so the content has to give them away. AnotherLevel is a
// valid empty board for level 4 given in answer to level 3, and PastTheSizeBound an empty board
// swollen by 70000 bytes of padding. The case names become part of the test names, so they may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, LevelTabHostileThreads,
    ::testing::Values(
        HostileLevelReply{"NotJson", "<html>502 Bad Gateway</html>", ""},
        HostileLevelReply{"WrongTypes", R"({"level":3,"entries":[{"rank":"1","id":2,"name":"R","time_ms":"fast",)"
                                        R"("frames":1,"dragon":2,"run_id":"r"}]})", ""},
        HostileLevelReply{"MissingFields", R"({"level":3,"entries":[{"rank":1,"name":"R"}]})", ""},
        HostileLevelReply{"HugeArray", manyRows(), ""},
        HostileLevelReply{"AnotherLevel", json{{"level", 4}, {"entries", json::array()}}.dump(), ""},
        HostileLevelReply{"EntriesNotAList", R"({"level":3,"entries":"none"})", ""},
        HostileLevelReply{"PastTheSizeBound", R"({"level":3,"entries":[],"pad":")" + std::string(70000, 'x') + "\"}", ""},
        HostileLevelReply{"StandingMistyped", goodTop(), R"({"rank":2,"id":1,"name":"Ash","time_ms":[1]})"}),
    [](const ::testing::TestParamInfo<HostileLevelReply>& p) { return std::string(p.param.name); });

// "RACE THE RECORD": the level's record downloaded, checked, kept and raced, or a message saying
// why not, with nothing kept and the race not started.
struct RecordCase {
  const char* name;
  int status;
  // Sent as it stands; for a record that is raced, the file kept must equal it byte for byte.
  std::string body;
  std::string message;  // what the panel says when there is no race
  bool raced;
};

// Only the build differs, so the refusal must name the game's version and not the course. The text
// has to stay unlike any real gameBuildId().
std::string foreignBuild() {
  RaceRecord r = record(3);
  r.header.build = "0ldbu1ld";
  return r.toText();
}

// Flipping the lowest bit is certain to give a different hash, while the build still matches and
// the check of the course is reached.
std::string foreignCourse() {
  RaceRecord r = record(3);
  r.header.course ^= 1;
  return r.toText();
}

// Build and course hash both fit level 3 here, so only the level number in the header can give the
// record away.
std::string sameLayoutOtherLevel() { return record(18).toText(); }  // level 18 flies level 3's course

struct RaceRecordThreads : LevelTabThreads, ::testing::WithParamInterface<RecordCase> {};

TEST_P(RaceRecordThreads, RaceTheRecordRacesAGoodRecordAndExplainsAnyOther) {
  const RecordCase& c = GetParam();
  service.answer(3, "record", {c.status, c.body, "text/plain"});
  open();
  click(kLevelTabButton);
  click(kRaceRecordButton);
  // No frame has run since the click, so the message and the disabled button must be set by the
  // click itself.
  EXPECT_EQ(panel->recordMessage->text, "Fetching the record of level 3...");
  EXPECT_FALSE(interactable(kRaceRecordButton)) << "one download at a time";
  // A race leaves the board's screen as the frame ends: the panel is gone then.
  auto racing = [&] { return engine.activeScene()->name() == scene::GamePlay; };
  // racing() must be asked first: once the race's scene is active the panel is gone, and the
  // right-hand side would read a dangling pointer. That side holds when the message no longer
  // starts with "Fetching".
  ASSERT_TRUE(frames([&] { return racing() || panel->recordMessage->text.rfind("Fetching", 0) != 0; }));
  if (!racing()) {
    // The panel may break its message over lines; spaces in their place let the table hold it as
    // one line.
    std::string shown = panel->recordMessage->text;
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_EQ(shown, c.message);
    // One more frame after the message, so that a race wrongly started would show in the check
    // that follows.
    engine.runFrame();
  }
  EXPECT_EQ(racing(), c.raced);
  const fs::path kept = worldRecordFile(world, 3);
  if (c.raced) {
    EXPECT_EQ(readText(kept), c.body);
    // The race learns its opponent from this global state: the level and the path of the kept
    // file. Level 0 stands for no record to race.
    EXPECT_EQ(gameState.RaceGhost.level, 3);
    EXPECT_EQ(fs::path(gameState.RaceGhost.record), kept);
  } else {
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_EQ(gameState.RaceGhost.level, 0);
    EXPECT_TRUE(interactable(kRaceRecordButton)) << "the player may try again";
  }
}

// GoogleTest builds these values while registering the tests, before any fixture exists, so
// record() and its variants must not need an engine or an open board. Oversized is one byte past
// the limit. NoneYet and ServiceFailing differ by status: 404 means there is no record, 503 that
// the service is down.
INSTANTIATE_TEST_SUITE_P(
    Records, RaceRecordThreads,
    ::testing::Values(
        RecordCase{"Good", 200, record(3).toText(), "", true},
        RecordCase{"ForeignBuild", 200, foreignBuild(), "The record of level 3 was flown on another version of the game", false},
        RecordCase{"ForeignCourse", 200, foreignCourse(), "The record of level 3 was flown on another version of its course", false},
        RecordCase{"AnotherLevel", 200, sameLayoutOtherLevel(), "The record of level 3 is the record of another level", false},
        RecordCase{"NotARecord", 200, "<html>an error page</html>", "The record of level 3 could not be read", false},
        RecordCase{"Oversized", 200, std::string(RaceRecord::kMaxBytes + 1, 'x'), "The record of level 3 is too large to race", false},
        RecordCase{"NoneYet", 404, R"({"error":"none"})", "No verified run on level 3 to race yet", false},
        RecordCase{"ServiceFailing", 503, R"({"error":"down"})", "Offline: the record of level 3 cannot be fetched", false}),
    [](const ::testing::TestParamInfo<RecordCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace emberwing::test
