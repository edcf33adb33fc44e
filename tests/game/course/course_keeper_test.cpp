// No course can be left: whatever the pilot does, the dragon stays inside the canyon, and the
// recovery after an obstacle hit puts it down clear of every solid.
#include <cmath>

#include "app/autopilot/RandomPilot.h"
#include "course/CourseKeeper.h"
#include "game/e2e_harness.h"

namespace emberwing {
namespace {

CourseLayout shippedCourse(int k) {
  CourseLoadResult r = loadCourseFile(courseAssetPath(kCourseFiles[k]));
  EXPECT_TRUE(r) << r.error;
  return r ? *r.course : CourseLayout{};
}

TEST(CourseKeeper, RecoverySpotIsTheAskedOneWhenClearElseAClearOneInside) {
  const CourseLayout c = shippedCourse(0);
  const CourseKeeper keeper(c);
  const ew::Vec3 clear = c.racingLine[10];
  EXPECT_EQ(keeper.recoverySpot(clear), clear);
  const CourseBox v = courseVolume(c);
  const ew::Vec3 asked[] = {
      {c.bounds.xMax - 2.f, 300.f, 5000.f},          // against the side wall
      {c.bounds.xMax + 150.f, 300.f, 5000.f},        // inside the side wall
      {c.bounds.xMin - 900.f, -400.f, 9000.f},       // outside, below the ground
      {0.f, c.bounds.top + 200.f, 9000.f},           // in the storm ceiling
      {0.f, 300.f, v.center.z - v.size.z / 2 - 50},  // behind the back wall
  };
  for (const ew::Vec3& p : asked) {
    const ew::Vec3 spot = keeper.recoverySpot(p);
    EXPECT_TRUE(keeper.inside(spot)) << p.x << "," << p.y << "," << p.z;
    EXPECT_GE(keeper.clearance(spot), CourseKeeper::kClearance) << p.x << "," << p.y << "," << p.z;
  }
  // A spot inside an obstacle's solid moves out of it.
  for (const SolidPrimitive& s : courseSolids(c)) {
    if (s.obstacle < 0) continue;
    const ew::Vec3 spot = keeper.recoverySpot(s.center);
    EXPECT_GE(keeper.clearance(spot), CourseKeeper::kClearance) << "obstacle " << s.obstacle;
  }
}

// A careless pilot flies each layout for ten minutes; after every frame the dragon is inside the
// course, and whenever control comes back after a hit the dragon is clear of every solid. So that
// the whole length is flown, the test puts the dragon down on the racing line at ten depths along
// the course, one minute each.
class CarelessPilot : public test::HeadlessGame, public ::testing::WithParamInterface<int> {};

TEST_P(CarelessPilot, NeverLeavesTheCourse) {
  const int layout = GetParam();
  extra = std::make_unique<RandomPilot>(*engine, 1000u + uint32_t(layout));
  openGamePlay(layout + 1);
  const CourseKeeper* keeper = engine->findFirst<CourseKeeper>();
  ASSERT_NE(keeper, nullptr);
  int recoveries = 0;
  bool controlled = true;
  const double start = engine->time().time;
  int segment = 0;
  for (int f = 0; engine->time().time - start < 600.0; ++f) {  // ten minutes of game time
    if (engine->time().time - start >= 60.0 * segment && flight()->enabled()) {
      const float z = course()->finish.center.z * float(segment) / 10.f;
      dragon()->transform().setPosition(racingLineAt(*course(), z));
      ++segment;
    }
    engine->runFrame();
    const ew::Vec3 p = dragon()->transform().position();
    ASSERT_TRUE(keeper->inside(p)) << "frame " << f << " at " << p.x << "," << p.y << "," << p.z;
    const bool now = flight()->enabled();
    if (now && !controlled) {
      ++recoveries;
      ASSERT_GT(keeper->clearance(p), 0.f) << "control came back inside a solid at frame " << f << ": " << p.x << "," << p.y << "," << p.z;
    }
    controlled = now;
  }
  EXPECT_GT(recoveries, 10) << "the careless pilot hardly struck anything; the test proves little";
  EXPECT_GE(segment, 10);
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, CarelessPilot, ::testing::Range(0, 15), [](const auto& caseInfo) {
  return "Layout" + std::to_string(caseInfo.param);
});

}  // namespace
}  // namespace emberwing
