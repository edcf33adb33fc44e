// The path mover, the distance meters, the race position and the finish pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "race/DistanceMeasuring.h"
#include "race/PositionAssigner.h"
#include "race/arrowfollow.h"
#include "race_fixture.h"

namespace emberwing {
namespace {

using ew::Vec3;
using platform::PathCurve;
using platform::PathMover;
using test::RaceScene;

// --- path mover --------------------------------------------------------------------------------

const std::vector<Vec3> kWeave = {{0.f, 100.f, 0.f}, {200.f, 150.f, 1000.f}, {-150.f, 80.f, 2000.f}, {0.f, 100.f, 3000.f}, {50.f, 100.f, 3100.f}};

TEST(PathCurve, PassesThroughEveryWaypointAndMeasuresItsLengthAlongTheCurve) {
  const PathCurve c(kWeave);
  ASSERT_FALSE(c.empty());
  float chord = 0.f;
  // The straight lines between waypoints are the shortest way through them, so the curve cannot be
  // shorter. Here they add up to about 3206, and the upper limit of 1.1 times that, about 3527,
  // rules out wide loops.
  for (size_t i = 1; i < kWeave.size(); ++i) chord += glm::length(kWeave[i] - kWeave[i - 1]);
  EXPECT_GE(c.length(), chord);
  EXPECT_LT(c.length(), chord * 1.1f);
  for (const Vec3& w : kWeave) {
    float best = 1e9f;
    // Samples the curve at every unit of distance, so the nearest sample lies at most about half a
    // unit from the point where the curve meets the waypoint.
    for (float d = 0.f; d <= c.length(); d += 1.f) best = std::min(best, glm::length(c.pointAt(d) - w));
    EXPECT_LT(best, 1.f) << w.x << " " << w.z;
  }
  // Distances outside the path are clamped: before the start gives the first waypoint exactly,
  // beyond the end gives the last one within rounding.
  EXPECT_EQ(c.pointAt(-50.f), kWeave.front());
  EXPECT_LT(glm::length(c.pointAt(c.length() + 50.f) - kWeave.back()), 1e-2f);
  // Even steps along the distance are even steps on the curve.
  for (float d = 100.f; d < c.length() - 100.f; d += 397.f) EXPECT_NEAR(glm::length(c.pointAt(d + 20.f) - c.pointAt(d)), 20.f, 0.5f);
}

TEST(PathCurve, FewerThanTwoDistinctPointsMakeNoPath) {
  EXPECT_TRUE(PathCurve(std::vector<Vec3>{}).empty());
  EXPECT_TRUE(PathCurve(std::vector<Vec3>{{1.f, 2.f, 3.f}}).empty());
  // Two equal points count as one, so there is no direction to travel in and no path.
  EXPECT_TRUE(PathCurve({{1.f, 2.f, 3.f}, {1.f, 2.f, 3.f}}).empty());
}

TEST(PathMover, TravelsAtItsSpeedPerSecondOfGameTimeFacingAlongThePathAndStopsAtTheEnd) {
  RaceScene s;
  ew::SceneObject& o = s.engine.create("o");
  auto& m = o.add<PathMover>();
  m.setPath(kWeave);
  m.speed = 600.f;
  // Setting the path already puts the object on its first waypoint, before any frame has run.
  EXPECT_EQ(o.transform().position(), kWeave.front());
  s.engine.runFrame();
  // The baseline is read after one frame, so anything the mover does only on its first frame stays
  // out of the measurement.
  const float t0 = m.travelled();
  s.runSeconds(2.0);
  EXPECT_NEAR(m.travelled() - t0, 1200.f, 1.f);
  EXPECT_LT(glm::length(o.transform().position() - m.curve().pointAt(m.travelled())), 1e-3f);
  EXPECT_GT(glm::dot(o.transform().forward(), m.curve().directionAt(m.travelled())), 0.999f);

  // The new speed applies from the next frame and keeps the distance already covered; the path is
  // not set again.
  m.speed = 100.f;  // the game slows it down mid-flight
  const float t1 = m.travelled();
  s.runSeconds(1.0);
  EXPECT_NEAR(m.travelled() - t1, 100.f, 2.f);

  // Frames still run at time scale 0, but no game time passes, so a mover that counted frames
  // would fail here.
  s.engine.setTimeScale(0.f);  // paused: it waits
  const float t2 = m.travelled();
  s.engine.runFrames(30);
  EXPECT_FLOAT_EQ(m.travelled(), t2);
  s.engine.setTimeScale(1.f);

  // Two seconds at 5000 would be 10000 units, about three times the path, so the mover has to stop
  // at the end and not run past it.
  m.speed = 5000.f;
  s.runSeconds(2.0);
  EXPECT_TRUE(m.arrived());
  EXPECT_FLOAT_EQ(m.progress(), 1.f);
  EXPECT_LT(glm::length(o.transform().position() - kWeave.back()), 1e-2f);
}

TEST(PathMover, RollsIntoTurnsUpToItsBankAndStaysLevelWithoutOne) {
  RaceScene s;
  ew::SceneObject& o = s.engine.create("o");
  auto& m = o.add<PathMover>();
  // Straight ahead, then a long turn to the right.
  m.setPath({{0.f, 0.f, 0.f}, {0.f, 0.f, 500.f}, {0.f, 0.f, 1000.f}, {0.f, 0.f, 1500.f}, {300.f, 0.f, 2300.f}, {1200.f, 0.f, 2800.f}});
  m.maxBank = 30.f;
  // Placing the mover sets its pose at once, with no frame needed. 1400 is shortly before the
  // waypoint at z = 1500 where the turn begins, and the roll already shows there.
  m.placeAt(1400.f);
  EXPECT_LT(o.transform().right().y, -0.05f) << "the right wing dips into a right turn";
  // A roll of 30 degrees lowers the tip of the right vector to -sin(30°) = -0.5, the deepest the
  // bank allows. 57.2958 is the number of degrees in a radian.
  EXPECT_GE(o.transform().right().y, -std::sin(30.f / 57.2958f) - 1e-3f);
  m.placeAt(50.f);
  EXPECT_NEAR(o.transform().right().y, 0.f, 1e-3f) << "level on the straight";
  m.maxBank = 0.f;
  m.placeAt(1400.f);
  EXPECT_NEAR(o.transform().right().y, 0.f, 1e-4f);
}

// --- distance meters ---------------------------------------------------------------------------

struct MeterScene : RaceScene {
  // The references are initialised in the order they are declared, from the engine in the base
  // class. The bar therefore has to stand before the slider that is added to it.
  ew::SceneObject& finish = engine.create("finish");
  ew::SceneObject& bar = engine.create("bar");
  ew::Slider& slider = bar.add<ew::Slider>();
  ew::Text& speed = engine.create("speed").add<ew::Text>();
  MeterScene() {
    // The meter is given no reference to the finish; this tag is how it is found.
    finish.setTag(tag::Lcom);
    finish.transform().setPosition({0.f, 0.f, 1000.f});
  }
};

TEST(DistanceMeter, FullAtTheStartEmptiesTowardTheFinishAndShowsTheWholeSpeed) {
  MeterScene s;
  ew::SceneObject& racer = s.engine.create("racer");
  auto& body = racer.add<ew::RigidBody>();
  body.useGravity = false;
  auto& meter = racer.add<DistanceMeasuring>();
  meter.Dmeter = ew::ref(s.slider);
  meter.Speed = ew::ref(s.speed);
  body.setVelocity({0.f, 0.f, 123.9f});
  s.engine.runFrame();
  // The distance at the start, 1000, becomes the bar's maximum, so the bar begins full.
  EXPECT_FLOAT_EQ(s.slider.maxValue, 1000.f);
  s.runSeconds(1.0);
  // One second at 123.9 leaves 876.1. The tolerance of 3 covers about one frame of travel, some 2
  // units.
  EXPECT_NEAR(s.slider.value(), 1000.f - 123.9f, 3.f);
  EXPECT_NEAR(gameState.DistanceMeasuring.distance, s.slider.value(), 1e-3f);
  // The speed is cut to a whole number, not rounded: 123.9 shows as 123.
  EXPECT_EQ(s.speed.text, "123");

  // From about 876 left, one second at -400 makes about 1276. The slider stops at its maximum of
  // 1000, while the distance in the shared state goes on growing.
  body.setVelocity({0.f, 0.f, -400.f});  // falls back past its start: the bar stays full
  s.runSeconds(1.0);
  EXPECT_FLOAT_EQ(s.slider.value(), 1000.f);
  EXPECT_GT(gameState.DistanceMeasuring.distance, 1000.f);
}

TEST(DistanceMeter, ARacerWithoutABodyUpdatesOnlyItsBar) {
  MeterScene s;
  ew::SceneObject& racer = s.engine.create("racer");
  racer.transform().setPosition({0.f, 0.f, 400.f});
  auto& meter = racer.add<DistanceMeasuring>();
  meter.Dmeter = ew::ref(s.slider);
  meter.Speed = ew::ref(s.speed);
  // A marker text: with no rigid body there is no speed to read, and the label must keep what it
  // had.
  s.speed.text = "keep";
  s.runSeconds(0.1);
  EXPECT_FLOAT_EQ(s.slider.value(), 600.f);
  EXPECT_EQ(s.speed.text, "keep");
}

// --- race position -----------------------------------------------------------------------------

struct Standing {
  // Values for the four bars: the player's first, then the three opponents'. They are distances
  // left, so the smaller value is further ahead.
  float p, a, b, c;
  const char* shown;  // with "x" shown before
};
void PrintTo(const Standing& s, std::ostream* os) { *os << s.p << " " << s.a << " " << s.b << " " << s.c; }

class RacePosition : public ::testing::TestWithParam<Standing> {};

TEST_P(RacePosition, ShowsTheTrueRankWhateverTheOrderAndKeepsTheTextOnATie) {
  const Standing& st = GetParam();
  RaceScene s;
  ew::SceneObject& ui = s.engine.create("ui");
  ew::Slider* bars[4];
  for (auto& b : bars) {
    b = &ui.addChild("bar").add<ew::Slider>();
    // The maximum is raised before any value is set, because a slider holds its value within its
    // range and would cut these numbers down.
    b->maxValue = 10000.f;
  }
  auto& text = ui.addChild("text").add<ew::Text>();
  text.text = "x";
  auto& pos = ui.add<PositionAssigner>();
  pos.Player = ew::ref(bars[0]);
  pos.Player1 = ew::ref(bars[1]);
  pos.Player2 = ew::ref(bars[2]);
  pos.Player3 = ew::ref(bars[3]);
  pos.PositionText = ew::ref(text);
  bars[0]->setValue(st.p);
  bars[1]->setValue(st.a);
  bars[2]->setValue(st.b);
  bars[3]->setValue(st.c);
  s.engine.runFrame();
  EXPECT_EQ(text.text, st.shown);
}

// The rank is one more than the number of opponents with less distance left. For 300 against 100,
// 200 and 500 two are ahead, giving "3". When the player ties with an opponent no rank is written
// and the earlier "x" stays.
INSTANTIATE_TEST_SUITE_P(Table, RacePosition,
                         ::testing::Values(Standing{100, 200, 300, 400, "1"}, Standing{300, 200, 400, 500, "2"},
                                           Standing{300, 100, 200, 500, "3"}, Standing{900, 100, 200, 300, "4"},
                                           Standing{300, 500, 200, 800, "2"},  // behind the second opponent only
                                           Standing{300, 500, 800, 200, "2"},  // behind the third only
                                           Standing{300, 500, 100, 200, "3"},  // ahead of the first only
                                           Standing{300, 100, 500, 200, "3"},  // ahead of the second only
                                           Standing{500, 500, 800, 900, "x"},  // tied with the first
                                           Standing{300, 100, 300, 900, "x"}),
                         [](const auto& caseInfo) {
                           const Standing& s = caseInfo.param;
                           // Test names may hold only letters, digits and underscores. The
                           // conversion to int drops the decimal point and zeros that to_string
                           // would write for a float.
                           return "Player" + std::to_string(int(s.p)) + "_Opponents" + std::to_string(int(s.a)) + "_" +
                                  std::to_string(int(s.b)) + "_" + std::to_string(int(s.c));
                         });

// --- finish pointer ----------------------------------------------------------------------------

TEST(FinishPointer, FindsTheFinishThenFacesItFromTheNextFrame) {
  RaceScene s;
  ew::SceneObject& pointer = s.engine.create("pointer");
  pointer.add<arrowfollow>();
  s.engine.runFrame();  // no finish yet: it keeps looking
  // With nothing to point at, the pointer keeps its starting direction along +z.
  EXPECT_GT(pointer.transform().forward().z, 0.999f);
  ew::SceneObject& finish = s.engine.create("finish");
  finish.setTag(tag::Lcom);
  finish.transform().setPosition({500.f, 0.f, 0.f});
  // The search and the turn happen on separate frames: this one only finds the finish, so the
  // direction is still the old one.
  s.engine.runFrame();
  EXPECT_GT(pointer.transform().forward().z, 0.999f) << "found this frame, turns on the next";
  s.engine.runFrame();
  EXPECT_GT(pointer.transform().forward().x, 0.999f);
}

}  // namespace
}  // namespace emberwing
