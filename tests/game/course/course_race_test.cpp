// The race pieces of course files: opponents' flights, turrets and launchers, read and checked;
// every shipped layout gives its three opponents clear paths through the finish.
#include <gtest/gtest.h>

#include <algorithm>

#include "course/CourseGeometry.h"
#include "course/CourseLayout.h"
#include "platform/path/PathMover.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/Opponents.h"

namespace emberwing {
namespace {

// Checks how race pieces are read from course text, then whether the layouts on disk can be flown.
// The first tests send this valid sample, or a copy with one fragment swapped, through parseCourse
// and look at either the filled course or the error text. The later tests load the files listed in
// kCourseFiles, sample each opponent's curve against the solids and curtains, and compare
// neighbouring layouts in list order. The swaps match this text character for character, so
// changing its spacing or numbers means changing the table of bad cases too.
const char* kRace = R"({
  "name": "Race run",
  "bounds": {"xMin": -500, "xMax": 500, "floor": 0, "top": 800},
  "starts": [{"position": [0, 200, 0]}, {"position": [-50, 200, -50]}],
  "obstacles": [],
  "finish": {"position": [0, 400, 5000], "size": [1000, 800, 100]},
  "racingLine": [[0, 200, 0], [0, 200, 5000]],
  "opponents": [
    {"speed": 700, "path": [[-50, 200, -50], [0, 220, 2000], [0, 200, 5400]], "launches": true},
    {"speed": 650.5, "path": [[50, 200, -50], [0, 200, 5400]]}
  ],
  "turrets": [{"position": [-470, 400, 2500]}],
  "launchers": [{"position": [100, 240, 3000]}, {"position": [-100, 240, 4000]}]
})";

// Gives n entries joined by commas but without the enclosing brackets, so the result can take the
// place of the single turret inside the sample's list.
std::string manyTurrets(int n) {
  std::string list;
  for (int i = 0; i < n; ++i) list += std::string(i ? "," : "") + R"({"position": [0, 400, 2500]})";
  return list;
}

// Swaps only the first occurrence. A fragment that isn't found records a failure and returns the
// sample untouched, so a stale table row shows up here as well as in its own test.
std::string replaced(const std::string& from, const std::string& to) {
  std::string s = kRace;
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(CourseRace, ReadsOpponentsTurretsAndLaunchers) {
  const CourseLoadResult r = parseCourse(kRace, "race.json");
  ASSERT_TRUE(r) << r.error;
  const CourseLayout& c = *r.course;
  // Stops the test on a wrong count, because the lines below index into the list.
  ASSERT_EQ(c.opponents.size(), 2u);
  EXPECT_FLOAT_EQ(c.opponents[0].speed, 700.f);
  EXPECT_FLOAT_EQ(c.opponents[1].speed, 650.5f);
  EXPECT_TRUE(c.opponents[0].launches);
  EXPECT_FALSE(c.opponents[1].launches);  // absent: it drops none
  ASSERT_EQ(c.opponents[0].path.size(), 3u);
  EXPECT_FLOAT_EQ(c.opponents[0].path[1].y, 220.f);
  ASSERT_EQ(c.turrets.size(), 1u);
  EXPECT_FLOAT_EQ(c.turrets[0].position.x, -470.f);
  EXPECT_EQ(c.launchers.size(), 2u);
}

// The three race lists are optional: a course that leaves them out still parses, and each comes
// back empty.
TEST(CourseRace, WithoutRacePiecesACourseHasNone) {
  const std::string bare = R"({"name": "Bare", "bounds": {"xMin": -500, "xMax": 500, "floor": 0, "top": 800},
    "starts": [{"position": [0, 200, 0]}], "obstacles": [], "finish": {"position": [0, 400, 5000], "size": [1000, 800, 100]},
    "racingLine": [[0, 200, 0], [0, 200, 5000]]})";
  const CourseLoadResult r = parseCourse(bare, "bare.json");
  ASSERT_TRUE(r) << r.error;
  EXPECT_TRUE(r.course->opponents.empty());
  EXPECT_TRUE(r.course->turrets.empty());
  EXPECT_TRUE(r.course->launchers.empty());
}

// One row of the table: what becomes the test's name suffix, so it must be unique and made of
// letters and digits; message is the text expected right after the file name.
struct BadRace {
  const char* what;
  std::string text;
  const char* message;
};
// GoogleTest finds this by argument lookup and prints the short label for a parameter.
void PrintTo(const BadRace& b, std::ostream* os) { *os << b.what; }

class MalformedRace : public ::testing::TestWithParam<BadRace> {};

TEST_P(MalformedRace, GivesOneLineNamingTheProblem) {
  const BadRace& b = GetParam();
  const CourseLoadResult r = parseCourse(b.text, "race.json");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error.find(std::string("race.json: ") + b.message), std::string::npos) << r.error;
}

// Each row breaks one rule. "four" puts two opponents ahead of the sample's two, one over the
// limit of 3; "pathOutside" lifts a point to y 900 above a top of 800; "turretOutside" moves x to
// -530, past xMin -500; 1025 turrets is one over the limit.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedRace,
    ::testing::Values(
        BadRace{"four", replaced(R"("opponents": [)", R"("opponents": [{"speed": 1, "path": [[0,200,0],[0,200,9]]}, {"speed": 1, "path": [[0,200,0],[0,200,9]]},)"),
                "opponents must hold at most 3 opponents"},
        BadRace{"negative", replaced(R"("speed": 700)", R"("speed": -5)"), "opponents[0].speed must be 0 or more"},
        BadRace{"launchesText", replaced(R"("launches": true)", R"("launches": "yes")"), "opponents[0].launches must be true or false"},
        BadRace{"textSpeed", replaced(R"("speed": 700)", R"("speed": "fast")"), "opponents[0].speed must be a number"},
        BadRace{"noPath", replaced(R"("speed": 650.5, "path": [[50, 200, -50], [0, 200, 5400]])", R"("speed": 650.5)"),
                "opponents[1] lacks \"path\""},
        BadRace{"onePoint", replaced(R"([[50, 200, -50], [0, 200, 5400]])", R"([[50, 200, -50]])"), "opponents[1].path must hold at least 2 points"},
        BadRace{"badPoint", replaced(R"([0, 220, 2000])", R"([0, 220])"), "opponents[0].path[1] must be an array of 3 numbers"},
        BadRace{"pathOutside", replaced(R"([0, 220, 2000])", R"([0, 900, 2000])"), "opponents[0].path[1] lies outside the course bounds"},
        BadRace{"turretOutside", replaced(R"([-470, 400, 2500])", R"([-530, 400, 2500])"), "turrets[0] lies outside the course bounds"},
        BadRace{"launcherBad", replaced(R"({"position": [100, 240, 3000]})", R"({"where": 1})"), "launchers[0] lacks \"position\""},
        BadRace{"tooManyTurrets", replaced(R"({"position": [-470, 400, 2500]})", manyTurrets(1025)), "turrets holds 1025 items; at most 1024"},
        BadRace{"notList", replaced(R"("turrets": [{"position": [-470, 400, 2500]}])", R"("turrets": 3)"), "turrets must be an array"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.what); });

// --- the shipped layouts -----------------------------------------------------------------------

std::vector<CourseLayout> shippedLayouts() {
  std::vector<CourseLayout> out;
  for (const char* name : kCourseFiles) {
    CourseLoadResult r = loadCourseFile(courseAssetPath(name));
    // A file that fails to load is reported and left out, so the callers still check the rest, in
    // kCourseFiles order.
    EXPECT_TRUE(r) << r.error;
    if (r) out.push_back(std::move(*r.course));
  }
  return out;
}

TEST(ShippedRace, EveryLayoutGivesThreeOpponentsClearPathsThroughTheFinish) {
  for (const CourseLayout& c : shippedLayouts()) {
    ASSERT_EQ(c.opponents.size(), 3u) << c.name;
    const auto solids = courseSolids(c);
    for (size_t i = 0; i < 3; ++i) {
      const OpponentDef& o = c.opponents[i];
      EXPECT_GT(o.speed, 250.f) << c.name;
      const platform::PathCurve curve(o.path);
      ASSERT_FALSE(curve.empty()) << c.name;
      // Opponent i begins at start i + 1, leaving start 0 free. With fewer starts the index stops
      // at the last: given three, opponents 1 and 2 both use start 2.
      EXPECT_LT(glm::length(curve.pointAt(0.f) - c.starts[std::min(i + 1, c.starts.size() - 1)].position), 1.f) << c.name << " opponent " << i;
      // The path must end a full gate depth beyond the centre: for a gate at z 5000 and 100 deep,
      // past 5100, though its far face is at 5050.
      EXPECT_GT(curve.pointAt(curve.length()).z, c.finish.center.z + c.finish.size.z) << c.name << " opponent " << i << " stops short";
      const float step = 40.f;
      // Straight chords stand in for the curve. Only whole steps are taken, so a curve 100 long is
      // tested from 0 to 40 and from 40 to 80.
      for (float d = 0.f; d + step <= curve.length(); d += step) {
        const ew::Vec3 a = curve.pointAt(d), b = curve.pointAt(d + step);
        ASSERT_GT(segmentClearance(solids, a, b), kOpponentRadius + 10.f) << c.name << " opponent " << i << " at z " << a.z;
        ASSERT_GT(segmentClearance(c.curtains, a, b), kOpponentRadius + 10.f) << c.name << " opponent " << i << " at z " << a.z;
      }
    }
  }
}

TEST(ShippedRace, LaterLayoutsAreNoEasier) {
  const auto layouts = shippedLayouts();
  // Starts at 1 because each layout is compared with the one before it; equal values pass.
  for (size_t k = 1; k < layouts.size(); ++k) {
    auto fastest = [](const CourseLayout& c) {
      float f = 0.f;
      for (auto& o : c.opponents) f = std::max(f, o.speed);
      return f;
    };
    EXPECT_GE(fastest(layouts[k]), fastest(layouts[k - 1])) << layouts[k].name;
    // Only the sum counts, so turrets may be traded for launchers: 3 + 1 followed by 1 + 3 passes.
    EXPECT_GE(layouts[k].turrets.size() + layouts[k].launchers.size(), layouts[k - 1].turrets.size() + layouts[k - 1].launchers.size())
        << layouts[k].name;
  }
  // Needed separately, since the sum above could be made up of launchers alone.
  for (const CourseLayout& c : layouts) EXPECT_GE(c.turrets.size(), 1u) << c.name;
}

}  // namespace
}  // namespace emberwing
