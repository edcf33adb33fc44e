// A recorded run replays to the same game state, frame by frame.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/replay/InputRecorder.h"
#include "engine/replay/InputScriptPlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/UiSystem.h"
#include "platform/touch/TouchControls.h"

using namespace ew;
using emberwing::platform::TouchControls;
using emberwing::platform::VirtualButton;
using emberwing::platform::VirtualStick;

namespace {

// Reads every kind of input the game reads and writes one line of state per frame.
class Game : public Component {
 public:
  // The test owns this vector, which must outlive the scene. update() uses both this and speed
  // without a null check, so buildScene sets them before the first frame runs.
  std::vector<std::string>* trace = nullptr;
  HoldButton* speed = nullptr;
  float x = 0, y = 0, tiltX = 0, tiltY = 0;
  int shots = 0, bombs = 0, cams = 0, clicks = 0, boosted = 0, taps = 0;

  void onGo() { ++clicks; }
  void update() override {
    Engine& e = engine();
    const TouchControls& tc = *TouchControls::of(e);
    const Input& in = *Input::of(e);
    const float dt = time().deltaTime;
    x += tc.axis("Horizontal") * dt;
    y += tc.axis("Vertical") * dt;
    // Held adds one for every frame the button is down, while pressed adds one per press, so a
    // shifted edge and a changed duration both show in the trace.
    shots += tc.buttonHeld("Fire1");
    bombs += tc.buttonPressed("Fire2");
    cams += tc.keyDown(Key::C);
    boosted += speed->held();
    const Vec3 a = in.acceleration();
    tiltX += a.x * dt;
    tiltY += a.y * dt;
    // Touches that begin on a widget are left out, so of the five in drive only touch 5, at (640,
    // 300), counts.
    for (const Touch& t : in.touches())
      if (t.phase == Touch::Phase::Began && !UiSystem::of(e)->widgetAt(t.position)) ++taps;
    char line[256];
    // Nine significant digits are enough to tell any two different floats apart, so comparing
    // lines compares the exact values, not rounded ones.
    std::snprintf(line, sizeof line, "%lld %.9g %.9g %.9g %.9g %d %d %d %d %d %d", (long long)time().frameCount, x, y,
                  tiltX, tiltY, shots, bombs, cams, clicks, boosted, taps);
    trace->push_back(line);
  }
};

// Anchoring at {0, 0} lets r be given directly in the coordinates that drive touches. The widget
// is returned so the caller can bind or configure it.
template <class W>
W& place(SceneObject& canvas, const std::string& name, Rect r) {
  W& w = canvas.addChild(name).add<W>();
  w.anchorAt({0, 0});
  w.anchoredPosition = {r.x, r.y};
  w.size = {r.w, r.h};
  return w;
}

// Both runs build their scene here, so they start alike. The rectangles must stay in step with the
// touch positions in drive.
void buildScene(Engine& engine, std::vector<std::string>* trace) {
  engine.openEmptyScene();
  SceneObject& canvas = engine.create("canvas");
  canvas.add<Canvas>();
  Game& game = engine.create("game").add<Game>();
  game.trace = trace;
  place<Button>(canvas, "go", {0, 0, 100, 100}).bind(&game, &Game::onGo);
  game.speed = &place<HoldButton>(canvas, "speed", {200, 0, 100, 100});
  place<VirtualStick>(canvas, "stick", {0, 400, 200, 200});
  place<VirtualButton>(canvas, "fire", {1000, 500, 100, 100}).buttonName = "Fire1";
}

// Member order matters: the engine is constructed before the systems that take it and destroyed
// after them.
struct Stack {
  Engine engine;
  Input input{engine};
  UiSystem ui{engine};
  TouchControls tc{engine};
};

// Live play: what a player might do over 120 frames.
void drive(Input& in, int64_t f) {
  // Only the two edges are injected, so a key counts as down from frame down through up - 1: Space
  // at 60, 70 covers ten frames.
  auto key = [&](Key k, int64_t down, int64_t up) {
    if (f == down) in.injectKey(k, true);
    if (f == up) in.injectKey(k, false);
  };
  if (f == 5) in.injectTouch(1, {50, 50}, true);  // click "go"
  if (f == 6) in.injectTouch(1, {50, 50}, false);
  if (f == 10) in.injectTouch(2, {250, 50}, true);  // hold "speed"
  if (f == 20) in.injectTouch(2, {250, 50}, false);
  // Drags from the stick's centre (100, 500) to (192.5, 447.5) at frame 40, moving right and up.
  if (f >= 15 && f <= 40) in.injectTouch(3, {100.f + float(f - 15) * 3.7f, 500.f - float(f - 15) * 2.1f}, true);
  if (f == 41) in.injectTouch(3, {190, 450}, false);
  if (f == 45) in.injectTouch(4, {1050, 550}, true);  // on-screen Fire1
  if (f == 52) in.injectTouch(4, {1050, 550}, false);
  if (f == 100) in.injectTouch(5, {640, 300}, true);  // a tap on empty screen
  if (f == 101) in.injectTouch(5, {640, 300}, false);
  key(Key::Right, 30, 60);
  key(Key::W, 55, 70);
  key(Key::Q, 50, 56);
  key(Key::Space, 60, 70);
  key(Key::X, 80, 81);
  key(Key::C, 90, 91);
  // SDL reports up on a stick's Y axis as negative.
  if (f == 75) in.injectControllerAxis(SDL_CONTROLLER_AXIS_RIGHTY, -0.8f);
  if (f == 85) in.injectControllerAxis(SDL_CONTROLLER_AXIS_RIGHTY, 0.f);
}

}  // namespace

TEST(RecordReplay, ReplayingARecordingReproducesTheRun) {
  // Runs past the last scripted event, the release at 118, so the state after it is compared too.
  constexpr int kFrames = 130;
  std::vector<std::string> live, replayed;
  std::string recording;
  {
    Stack s;
    InputRecorder recorder(s.engine);
    buildScene(s.engine, &live);
    for (int64_t f = 1; f <= kFrames; ++f) {
      drive(s.input, f);  // injected now, seen in frame f
      // Buttons worked by code, as the autopilot does, between frames.
      if (f == 110) s.engine.findByName("go")->get<Button>()->click();
      if (f == 112) s.engine.findByName("speed")->get<Button>()->press();
      if (f == 118) s.engine.findByName("speed")->get<Button>()->release();
      s.engine.runFrame();
    }
    // Taken as text before the block ends, since the recorder and its engine are destroyed there.
    recording = recorder.script().toText();
    // The run exercised every kind of input.
    const Game& g = *s.engine.findFirst<Game>();
    EXPECT_EQ(g.clicks, 2);
    EXPECT_EQ(g.bombs, 1);
    EXPECT_EQ(g.cams, 1);
    EXPECT_EQ(g.taps, 1);
    // Ten frames from the touch (10 to 19) plus six from press() and release() (112 to 117).
    EXPECT_EQ(g.boosted, 16);
    // Seven frames of touch and ten of Space: neither source alone passes 10.
    EXPECT_GT(g.shots, 10);     // the on-screen button, then Space
    EXPECT_NE(g.x, 0.f);        // stick and Q
    EXPECT_GT(g.y, 0.f);        // stick up and the controller's right stick
    EXPECT_GT(g.tiltX, 0.f);   // Right held
  }
  InputScript script;
  ASSERT_EQ(InputScript::parse(recording, script), "") << recording;
  {
    // A fresh stack, with no call to drive or to the buttons, so all input has to come from the
    // script.
    Stack s;
    InputScriptPlayer player(s.engine, std::move(script));
    buildScene(s.engine, &replayed);
    s.engine.runFrames(kFrames);
  }
  // Sizes are checked first so the loop can index both traces. It stops at the first differing
  // frame, because accumulated state would carry that difference onward.
  ASSERT_EQ(live.size(), size_t(kFrames));
  ASSERT_EQ(replayed.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i) ASSERT_EQ(replayed[i], live[i]) << "frame " << i + 1 << "\n" << recording;
}
