// The way out of a crash, on every layout's first wall: a pilot flies the racing line but meets the
// first wall well to the side of its opening, and strikes it; after each recovery it aims at the
// opening the game marks (not at the racing line), and gets through within two tries. While the dragon recovers in front of the wall the
// frame is up on the wall's near face, the finish pointer faces it, and the wall is never faded.
#include <cstdio>
#include <iterator>

#include "app/autopilot/Autopilot.h"
#include "course/CourseInfo.h"
#include "game/e2e_harness.h"
#include "presentation/CameraGuard.h"
#include "presentation/GapMarker.h"
#include "race/arrowfollow.h"
#include "scenes/gameplay/RaceDragonParts.h"

namespace emberwing {
namespace {

class GapMarkerE2E : public test::HeadlessGame, public ::testing::WithParamInterface<int> {};

TEST_P(GapMarkerE2E, AGapSeekingPilotGetsThroughTheFirstWallWithinTwoTries) {
  Autopilot::Options o;
  o.seekMarkedGap = true;
  o.missFirstWallBy = 260.f;
  o.speedUp = o.boost = o.fire = false;
  extra = std::make_unique<Autopilot>(*engine, o);
  openGamePlay(GetParam() + 1);
  const CourseLayout& c = *course();
  int wall = -1;
  for (size_t i = 0; i < c.obstacles.size() && wall < 0; ++i)
    if (c.obstacles[i].shape == ObstacleShape::Wall) wall = int(i);
  ASSERT_GE(wall, 0);
  const float wallBack = c.obstacles[size_t(wall)].position.z + c.obstacles[size_t(wall)].thickness / 2.f;

  const GapMarker* marker = dragon()->get<GapMarker>();
  const arrowfollow* pointer = dragon()->findChild(kFinishPointer)->get<arrowfollow>();
  const CameraGuard* guard = engine->findFirst<CameraGuard>();
  ASSERT_NE(marker, nullptr);
  int hitsOnWall = 0, fadedInFront = 0, unmarkedRecovery = 0;
  bool wasOff = false;
  const bool through = runUntil([&] {
    const bool off = !flight()->enabled();
    const float z = dragon()->transform().position().z;
    if (off && !wasOff && marker->markedObstacle() == wall) ++hitsOnWall;
    wasOff = off;
    if (off && !marker->marking()) ++unmarkedRecovery;
    if (marker->marking() && marker->markedObstacle() == wall) {
      EXPECT_EQ(pointer->arrow.get(), marker->frame.get());
      if (z < marker->obstacleStart() && guard && guard->isFaded(wall)) ++fadedInFront;
    }
    return z > wallBack + 50.f || hitsOnWall > 4 || failedPanelUp();
  }, 60 * 90);
  const int tries = hitsOnWall;  // approaches after a recovery: one per crash
  std::printf("%s: first wall at z %.0f, %d hit(s) there, through after %d guided tr%s%s\n", c.name.c_str(),
              c.obstacles[size_t(wall)].position.z, hitsOnWall, tries, tries == 1 ? "y" : "ies",
              failedPanelUp() ? " (the race was lost)" : "");
  EXPECT_TRUE(through && dragon()->transform().position().z > wallBack) << c.name;
  EXPECT_GE(hitsOnWall, 1) << c.name << ": the pilot was to strike the wall first";
  EXPECT_LE(hitsOnWall, 2) << c.name << ": more than one more crash after the way through was marked";
  EXPECT_EQ(fadedInFront, 0) << c.name << ": the wall ahead was faded while the dragon recovered in front of it";
  EXPECT_EQ(unmarkedRecovery, 0) << c.name;
  EXPECT_FALSE(marker->marking()) << "the mark goes once the dragon is through";
}

// The first course teaches: a new player who only calibrates and flies straight on, no SPEED held,
// makes its first wall on the first try; the second wall is wide too, the third as the others.
TEST_F(GapMarkerE2E, TheFirstCoursesFirstWallIsMadeFlyingStraightOn) {
  Autopilot::Options o;
  o.followLine = false;
  o.speedUp = o.boost = o.fire = false;
  extra = std::make_unique<Autopilot>(*engine, o);
  openGamePlay(1);
  std::vector<const ObstacleDef*> walls;
  for (const ObstacleDef& w : course()->obstacles)
    if (w.shape == ObstacleShape::Wall) walls.push_back(&w);
  ASSERT_GE(walls.size(), 3u);
  EXPECT_GE(walls[0]->gaps.front().width, 500.f);
  EXPECT_GE(walls[1]->gaps.front().width, 350.f);
  EXPECT_LT(walls[2]->gaps.front().width, walls[1]->gaps.front().width) << "then the course is the one it was";
  const float past = walls[0]->position.z + walls[0]->thickness;
  bool struck = false;
  ASSERT_TRUE(runUntil([&] {
    struck |= !flight()->enabled();
    return dragon()->transform().position().z > past || struck;
  }, 60 * 60));
  EXPECT_FALSE(struck) << "the first wall struck flying straight on";
}

INSTANTIATE_TEST_SUITE_P(Layouts, GapMarkerE2E, ::testing::Range(0, int(std::size(kCourseFiles))));

}  // namespace
}  // namespace emberwing
