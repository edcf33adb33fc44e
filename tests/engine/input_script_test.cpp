/*
 * Checks the text form of input scripts and the player that feeds them to a running engine.
 * Parsing returns an error text, empty on success, and fills the script's events; toText must give
 * text that parses back to the same events. The player tests parse a script through PlayerFixture,
 * run some frames, and then read the Input state or a journal that the button callbacks stamp with
 * the frame number. Button events reach buttons by name, while touches reach them by position.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/replay/InputScript.h"
#include "engine/replay/InputScriptPlayer.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

using namespace ew;

TEST(InputScript, ParsesEveryEventKind) {
  const char* text =
      "# a comment\n"
      "\n"
      "10 click racebtnCalibrate      # trailing comment\n"
      "20 press racebtnSpeedup\n"
      "30 release racebtnSpeedup\n"
      "40 axis Horizontal 0.5\n"
      "50 hold Fire1\n"
      "60 unhold Fire1\n"
      "70 tap Fire2\n"
      "80 key C\n"
      "90 accel 0.1 -0.7 -0.7\n"
      "100 touch 640 360\n"
      "100 click Play Again\n";
  InputScript s;
  ASSERT_EQ(InputScript::parse(text, s), "");
  // Thirteen lines give eleven events: the comment line and the blank one add none.
  ASSERT_EQ(s.events.size(), 11u);
  using K = InputEvent::Kind;
  EXPECT_EQ(s.events[0].frame, 10);
  EXPECT_EQ(s.events[0].kind, K::Click);
  // Neither the trailing comment nor the spaces before it become part of the name.
  EXPECT_EQ(s.events[0].name, "racebtnCalibrate");
  EXPECT_EQ(s.events[3].kind, K::Axis);
  EXPECT_EQ(s.events[3].name, "Horizontal");
  // The single number of an axis event is kept in value.x.
  EXPECT_EQ(s.events[3].value.x, 0.5f);
  EXPECT_EQ(s.events[6].kind, K::Tap);
  EXPECT_EQ(s.events[7].key, Key::C);
  EXPECT_EQ(s.events[8].value, Vec3(0.1f, -0.7f, -0.7f));
  EXPECT_EQ(s.events[9].value.x, 640.f);
  // A click takes the rest of the line as its name, so a name may hold spaces. Two events may also
  // share a frame, as the last two do at 100.
  EXPECT_EQ(s.events[10].name, "Play Again");
}

TEST(InputScript, BadLinesNameTheLineAndTheFault) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"1 click a\n7 jump\n", "input script line 2: unknown event 'jump'"},
      {"x click a", "input script line 1: bad frame number 'x'"},
      {"-3 click a", "input script line 1: bad frame number '-3'"},
      {"5", "input script line 1: missing event after the frame number"},
      {"5 click", "input script line 1: missing argument for 'click'"},
      {"5 axis Horizontal", "input script line 1: missing argument for 'axis'"},
      {"5 axis Horizontal fast", "input script line 1: bad number 'fast'"},
      {"5 accel 0 -1", "input script line 1: missing argument for 'accel'"},
      {"5 accel 0 -1 0 2", "input script line 1: too many arguments for 'accel'"},
      {"5 accel 0 nan 0", "input script line 1: bad number 'nan'"},
      {"5 touch 10 1e", "input script line 1: bad number '1e'"},
      {"5 key", "input script line 1: missing argument for 'key'"},
      {"5 key Jump", "input script line 1: unknown key 'Jump'"},
      {"5 key A B", "input script line 1: too many arguments for 'key'"},
      {"5 text", "input script line 1: missing argument for 'text'"},
      {"5 text 50%", "input script line 1: bad %-escape in 'text'"},
      {"5 text %zz", "input script line 1: bad %-escape in 'text'"},
      {"# header\n20 tap Fire2\n\n10 tap Fire2\n", "input script line 4: frame 10 comes after frame 20"},
  };
  for (const Case& c : cases) {
    InputScript s;
    EXPECT_EQ(InputScript::parse(c.text, s), c.error) << c.text;
    // A failed parse leaves no events behind, not even those of good lines before the bad one,
    // such as "1 click a" in the first case.
    EXPECT_TRUE(s.events.empty());
  }
}

TEST(InputScript, FormatRoundTripsExactly) {
  InputScript s;
  // These numbers need up to nine significant digits to come back as the same float; a shorter
  // form would fail the exact comparison of values below.
  ASSERT_EQ(InputScript::parse("3 axis Vertical -0.123456791\n3 accel 0.1 -0.70710677 -0.70710677\n4 key F11\n"
                               "5 touch 12.5 7\n6 click Play Again\n",
                               s),
            "");
  InputScript again;
  ASSERT_EQ(InputScript::parse(s.toText(), again), "");
  // Must hold before the loop, which indexes both lists with the same number.
  ASSERT_EQ(again.events.size(), s.events.size());
  for (size_t i = 0; i < s.events.size(); ++i) {
    EXPECT_EQ(InputScript::format(again.events[i]), InputScript::format(s.events[i]));
    EXPECT_EQ(again.events[i].value, s.events[i].value);
  }
}

// In a script, '#' starts a comment, '%' starts an escape and runs of spaces collapse, so this
// name survives only if toText escapes all three.
TEST(InputScript, TypedTextOfAnyScriptSurvivesARecordingAndItsReplay) {
  InputEvent typed;
  typed.frame = 9;
  typed.kind = InputEvent::Kind::Text;
  // The literal is split after \x96 because a hex escape takes in every hex digit that follows it,
  // and the 'a' would be read as one.
  typed.name = " \xD0\x96" "ar #1 100% \xE7\xAB\x9C";  // a leading space, Cyrillic, '#', '%', a kanji
  InputScript s;
  s.events.push_back(typed);
  InputScript again;
  ASSERT_EQ(InputScript::parse(s.toText(), again), "");
  ASSERT_EQ(again.events.size(), 1u);
  EXPECT_EQ(again.events[0].kind, InputEvent::Kind::Text);
  EXPECT_EQ(again.events[0].name, typed.name);
  ASSERT_EQ(InputScript::parse("4 text Hello  world", again), "");  // hand-written: plain words
  // The two spaces between the words come back as one. The event from the parse before is gone,
  // since parse replaces what the script held.
  EXPECT_EQ(again.events[0].name, "Hello world");
}

TEST(InputScript, MissingFileIsAClearError) {
  InputScript s;
  EXPECT_EQ(InputScript::load("/nonexistent/run.txt", s), "input script: cannot read /nonexistent/run.txt");
  Engine engine;
  std::string error;
  // The player's load reports the same failure in another way: a null result, with the text in the
  // error argument.
  EXPECT_EQ(InputScriptPlayer::load(engine, "/nonexistent/run.txt", error), nullptr);
  EXPECT_FALSE(error.empty());
}

namespace {

// The order of the members matters: Input and UiSystem take the engine when they are built, and
// members are destroyed in reverse, so the player goes first and the engine last.
struct PlayerFixture : ::testing::Test {
  Engine engine;
  Input input{engine};
  UiSystem ui{engine};
  std::vector<std::string> journal;
  std::unique_ptr<InputScriptPlayer> player;

  // Returns nothing because ASSERT_EQ can only be used in a void function.
  void play(const char* text) {
    InputScript s;
    ASSERT_EQ(InputScript::parse(text, s), "");
    player = std::make_unique<InputScriptPlayer>(engine, std::move(s));
  }
  Button& button(const std::string& name, Rect r) {
    // The first button creates the canvas, and later ones find it by name and share it.
    SceneObject* canvas = engine.findByName("canvas");
    if (!canvas) {
      canvas = &engine.create("canvas");
      canvas->add<Canvas>();
    }
    Button& b = canvas->addChild(name).add<Button>();
    // Anchored at the origin, so the rectangle reads as plain screen coordinates: a touch at 50 50
    // falls inside {0, 0, 100, 100}.
    b.anchorAt({0, 0});
    b.anchoredPosition = {r.x, r.y};
    b.size = {r.w, r.h};
    // The name is captured by value, as the callback outlives this call. The frame number is read
    // when the callback runs, not here.
    b.onClick = [this, name] { journal.push_back(std::to_string(engine.time().frameCount) + " click " + name); };
    b.onPress = [this, name] { journal.push_back(std::to_string(engine.time().frameCount) + " press " + name); };
    b.onRelease = [this, name] { journal.push_back(std::to_string(engine.time().frameCount) + " release " + name); };
    return b;
  }
};

}  // namespace

TEST_F(PlayerFixture, AppliesEventsInTheirFrames) {
  engine.openEmptyScene();
  button("go", {0, 0, 100, 100});
  button("speed", {200, 0, 100, 100});
  play("2 click go\n3 press speed\n5 release speed\n6 touch 50 50\n");
  // Eight frames leave room for the touch of frame 6, which is released in frame 7 and only then
  // counts as a click. The scripted click of frame 2 makes no press or release entry.
  engine.runFrames(8);
  EXPECT_EQ(journal, (std::vector<std::string>{"2 click go", "3 press speed", "5 release speed", "6 press go",
                                               "7 release go", "7 click go"}));
  EXPECT_TRUE(player->finished());
}

TEST_F(PlayerFixture, KeysGoDownForOneFrameAndAccelerationStays) {
  play("3 key C\n4 accel 0.1 -0.7 -0.7\n");
  std::vector<int64_t> downs;
  for (int i = 0; i < 6; ++i) {
    engine.runFrame();
    // Read after each frame, so a down edge is noted under the number of the frame that took it
    // in.
    if (input.keyDown(Key::C)) downs.push_back(engine.time().frameCount);
    if (engine.time().frameCount == 4) {
      EXPECT_FALSE(input.key(Key::C));
    }
  }
  EXPECT_EQ(downs, (std::vector<int64_t>{3}));
  // Set in frame 4 and still in force after frame 6, unlike the key.
  EXPECT_EQ(input.acceleration(), Vec3(0.1f, -0.7f, -0.7f));
}

// A script asking for more than a sensor can report gets the sensor's range; an infinity is no number.
TEST_F(PlayerFixture, ScriptedAccelerationStaysInThePhysicalRange) {
  // 1e10 is held at 16 and -3.4e38 at -16, while -1 passes unchanged. Both large values still fit
  // in a float, so they parse as numbers.
  play("2 accel 1e10 -3.4e38 -1\n");
  engine.runFrames(4);
  EXPECT_EQ(input.acceleration(), Vec3(16.f, -16.f, -1.f));
  InputScript refused;
  EXPECT_EQ(InputScript::parse("5 accel 0 inf 0", refused), "input script line 1: bad number 'inf'");
}

TEST_F(PlayerFixture, AMissingButtonIsLoggedAndSkipped) {
  // Opened before the script plays, so that it sees what the player logs.
  LogCapture cap;
  play("# a comment line\n1 click nothing\n2 key Escape\n");
  engine.runFrames(2);
  // The message gives the line in the script, 2 with the comment line counted, not the frame,
  // which is 1.
  EXPECT_TRUE(cap.contains("input script line 2: no active button named 'nothing'"));
  // The event after the failed one is still applied.
  EXPECT_TRUE(input.keyDown(Key::Escape));
}
