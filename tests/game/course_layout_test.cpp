// Course layout files: the shipped course is valid and flyable; malformed files give one clear line.
#include <gtest/gtest.h>

#include <fstream>

#include "course/CourseGeometry.h"
#include "course/CourseLayout.h"

namespace emberwing {
namespace {

// A small valid course; the malformed cases below each break one thing in it.
const char* kValid = R"({
  "name": "Test run",
  "bounds": {"xMin": -500, "xMax": 500, "floor": 0, "top": 800},
  "starts": [{"position": [0, 200, 0], "yaw": 0}],
  "obstacles": [
    {"shape": "pillar", "x": 100, "z": 1000, "radius": 40, "height": 600},
    {"shape": "arch", "x": 0, "z": 2000, "width": 200, "height": 300, "thickness": 40},
    {"shape": "rock", "position": [-200, 300, 3000], "radius": 50},
    {"shape": "wall", "z": 4000, "thickness": 50, "height": 800, "gaps": [{"x": 0, "y": 200, "width": 150, "height": 150}]}
  ],
  "curtains": [{"position": [300, 200, 2500], "size": [100, 100, 20]}],
  "camZones": [{"position": [0, 400, 3500], "size": [1000, 800, 500]}],
  "finish": {"position": [0, 400, 5000], "size": [1000, 800, 100]},
  "racingLine": [[0, 200, 0], [0, 200, 5000]]
})";

// Replaces the first occurrence only, so `from` must be long enough to hit the intended piece. If
// the text is no longer in kValid, a failure is recorded and the valid course comes back
// unchanged; edits to kValid have to keep these snippets matching to the letter.
std::string withReplaced(const std::string& from, const std::string& to) {
  std::string s = kValid;
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(CourseLayout, ParsesEveryPartOfAValidCourse) {
  const CourseLoadResult r = parseCourse(kValid, "test.json");
  ASSERT_TRUE(r) << r.error;
  const CourseLayout& c = *r.course;
  EXPECT_EQ(c.name, "Test run");
  // The obstacles keep their order from the file: 0 pillar, 1 arch, 2 rock, 3 wall. The error
  // messages in the table below and the geometry tests rely on these indices.
  ASSERT_EQ(c.obstacles.size(), 4u);
  EXPECT_EQ(c.obstacles[0].shape, ObstacleShape::Pillar);
  EXPECT_FLOAT_EQ(c.obstacles[0].radius, 40.f);
  EXPECT_EQ(c.obstacles[1].shape, ObstacleShape::Arch);
  EXPECT_EQ(c.obstacles[2].shape, ObstacleShape::Rock);
  EXPECT_FLOAT_EQ(c.obstacles[2].position.y, 300.f);
  ASSERT_EQ(c.obstacles[3].gaps.size(), 1u);
  EXPECT_FLOAT_EQ(c.obstacles[3].gaps[0].width, 150.f);
  EXPECT_EQ(c.curtains.size(), 1u);
  EXPECT_EQ(c.camZones.size(), 1u);
  EXPECT_FLOAT_EQ(c.finish.center.z, 5000.f);
  EXPECT_EQ(c.racingLine.size(), 2u);
  EXPECT_EQ(c.environment.sky, 0);  // absent environment keeps the defaults
}

// One row of the table: `text` is the whole file content handed to the parser, while `what` serves
// as both the printed label and the source of the test's name, so it has to stay unique.
struct Malformed {
  const char* what;
  std::string text;
  const char* message;  // the part of the error line that names the problem
};

// Test names and failures print what is wrong, not the case's bytes.
void PrintTo(const Malformed& m, std::ostream* os) { *os << m.what; }

class MalformedCourse : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedCourse, GivesOneLineNamingTheFileAndTheProblem) {
  const Malformed& m = GetParam();
  const CourseLoadResult r = parseCourse(m.text, "bad.json");
  EXPECT_FALSE(r);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test: the line has to open with the name given to parseCourse.
  EXPECT_EQ(r.error.rfind("bad.json: ", 0), 0u) << r.error;
  EXPECT_NE(r.error.find(m.message), std::string::npos) << r.error;
  // The message is a single line even for input that spans many, as the edited copies of kValid
  // do.
  EXPECT_EQ(r.error.find('\n'), std::string::npos);
}

// Most rows change one piece of kValid, so the expected message can come from that piece alone.
// The gap at x 480 with width 150 spans 405 to 555 and passes the wall's edge at 500. The added
// gap spans x -25 to 125 and y 145 to 295, cutting into gap 0 at -75 to 75 and 125 to 275. The
// rock at y -30 with radius 50 still shows above the floor, yet its centre is below it and it is
// refused. 1e300 fits a double but not a float.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedCourse,
    ::testing::Values(
        Malformed{"empty", "", "is not valid JSON"},
        Malformed{"truncated", std::string(kValid).substr(0, 200), "is not valid JSON"},
        Malformed{"array at top", "[1, 2]", "must hold a JSON object at the top"},
        Malformed{"no bounds", withReplaced(R"("bounds": {"xMin": -500, "xMax": 500, "floor": 0, "top": 800},)", ""), "lacks \"bounds\""},
        Malformed{"string radius", withReplaced(R"("radius": 40)", R"("radius": "big")"), "obstacles[0].radius must be a number"},
        Malformed{"zero radius", withReplaced(R"("radius": 40)", R"("radius": 0)"), "obstacles[0].radius must be above 0"},
        Malformed{"unknown shape", withReplaced(R"("shape": "rock")", R"("shape": "cube")"), "obstacles[2].shape must be one of"},
        Malformed{"no shape", withReplaced(R"("shape": "pillar", )", ""), "obstacles[0] lacks \"shape\""},
        Malformed{"short vector", withReplaced(R"([-200, 300, 3000])", R"([-200, 300])"), "obstacles[2].position must be an array of 3 numbers"},
        Malformed{"wall without gaps", withReplaced(R"("gaps": [{"x": 0, "y": 200, "width": 150, "height": 150}])", R"("gaps": [])"),
                  "obstacles[3].gaps must hold at least one gap"},
        Malformed{"gap outside its wall", withReplaced(R"({"x": 0, "y": 200, "width": 150)", R"({"x": 480, "y": 200, "width": 150)"),
                  "obstacles[3].gaps[0] reaches outside its wall"},
        Malformed{"overlapping gaps",
                  withReplaced(R"("gaps": [{"x": 0, "y": 200, "width": 150, "height": 150}])",
                               R"("gaps": [{"x": 0, "y": 200, "width": 150, "height": 150}, {"x": 50, "y": 220, "width": 150, "height": 150}])"),
                  "obstacles[3].gaps[1] overlaps gap 0"},
        Malformed{"no start points", withReplaced(R"([{"position": [0, 200, 0], "yaw": 0}])", "[]"), "starts must hold at least one start point"},
        Malformed{"start outside", withReplaced(R"("position": [0, 200, 0])", R"("position": [900, 200, 0])"), "starts[0] lies outside the course bounds"},
        Malformed{"rock in the ground", withReplaced(R"([-200, 300, 3000])", R"([-200, -30, 3000])"), "obstacles[2] lies outside the course bounds"},
        Malformed{"finish behind start", withReplaced(R"([0, 400, 5000], "size": [1000, 800, 100])", R"([0, 400, -50], "size": [1000, 800, 100])"),
                  "finish lies behind the first start point"},
        Malformed{"negative curtain", withReplaced(R"("size": [100, 100, 20])", R"("size": [100, -1, 20])"), "curtains[0].size must be above 0"},
        Malformed{"line going back", withReplaced(R"([[0, 200, 0], [0, 200, 5000]])", R"([[0, 200, 0], [0, 200, 0]])"),
                  "racingLine[1] must lie further along z"},
        Malformed{"one line point", withReplaced(R"([[0, 200, 0], [0, 200, 5000]])", R"([[0, 200, 0]])"), "racingLine must hold at least 2 points"},
        Malformed{"huge number", withReplaced(R"("radius": 40)", R"("radius": 1e300)"), "obstacles[0].radius is out of range"},
        Malformed{"bad bounds", withReplaced(R"("xMin": -500, "xMax": 500)", R"("xMin": 500, "xMax": -500)"), "bounds must have xMax above xMin"}),
    [](const ::testing::TestParamInfo<Malformed>& info) {
      // gtest accepts only letters, digits and underscores here, so "zero radius" becomes
      // zero_radius. The cast matters because isalnum is undefined for negative char values.
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(CourseLayout, MissingFileIsAnErrorNotACrash) {
  const CourseLoadResult r = loadCourseFile("/nonexistent/dir/course9.json");
  EXPECT_FALSE(r);
  // The error carries the full path as it was given, so the player or developer can see which file
  // was looked for.
  EXPECT_NE(r.error.find("/nonexistent/dir/course9.json: course file not found"), std::string::npos) << r.error;
}

TEST(CourseLayout, BinaryGarbageFileIsAnError) {
  const std::string path = ::testing::TempDir() + "/garbage_course.json";
  {
    // Binary mode writes each byte as it is, without newline translation. The inner scope closes
    // the stream, which flushes it, before the file is read back.
    std::ofstream out(path, std::ios::binary);
    // Covers each byte value once, zero bytes and invalid UTF-8 included, so the loader must
    // report an error instead of stopping at the first zero or throwing.
    for (int i = 0; i < 256; ++i) out.put(char(i));
  }
  const CourseLoadResult r = loadCourseFile(path);
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("is not valid JSON"), std::string::npos) << r.error;
}

TEST(CourseGeometry, WallIsCutAroundItsGap) {
  const CourseLoadResult r = parseCourse(kValid, "test.json");
  ASSERT_TRUE(r);
  const CourseLayout& c = *r.course;
  // The wall runs from x -500 to 500 and up to 800, and its gap covers x -75 to 75 and y 125 to
  // 275. That leaves one piece on each side and two in the gap's slice, so four in all.
  const auto parts = solidsOf(c.obstacles[3], c.bounds, 3);
  // Left of the gap, right of it, and below and above it in the gap's slice.
  EXPECT_EQ(parts.size(), 4u);
  // Distances are signed: below 0 is inside a part. A point exactly on a surface counts as open,
  // so the probes below stay well away from the edges.
  auto solidAt = [&](ew::Vec3 p) {
    for (auto& s : parts)
      if (distanceTo(s, p) < 0.f) return true;
    return false;
  };
  EXPECT_FALSE(solidAt({0, 200, 4000}));   // the gap centre is open
  EXPECT_TRUE(solidAt({0, 50, 4000}));     // below the gap
  EXPECT_TRUE(solidAt({0, 400, 4000}));    // above it
  EXPECT_TRUE(solidAt({-200, 200, 4000})); // beside it
  EXPECT_TRUE(solidAt({200, 200, 4000}));
}

TEST(CourseGeometry, ArchLeavesItsOpeningFree) {
  const CourseLoadResult r = parseCourse(kValid, "test.json");
  ASSERT_TRUE(r);
  const auto parts = solidsOf(r.course->obstacles[1], r.course->bounds, 1);
  ASSERT_EQ(parts.size(), 3u);
  float least = 1e9f;
  // The probe sits mid-opening at half its height. The posts begin at x -100 and 100, while the
  // lintel starts at 300, 150 units above the probe, so the posts decide the smallest distance.
  for (auto& s : parts) least = std::min(least, distanceTo(s, {0, 150, 2000}));
  EXPECT_NEAR(least, 100.f, 0.01f);  // half the opening width to either post
  // Relies on the lintel being the last of the three parts. Height 320 lies 20 units over the 300
  // high opening, within the thickness of 40.
  EXPECT_LT(distanceTo(parts[2], {0, 320, 2000}), 0.f);  // the lintel above the opening
}

// --- the shipped course --------------------------------------------------------------------

class ShippedCourse : public ::testing::Test {
 protected:
  void SetUp() override {
    const CourseLoadResult r = loadCourseFile(courseAssetPath("course1"));
    ASSERT_TRUE(r) << r.error;
    course = *r.course;
  }
  CourseLayout course;
};

TEST_F(ShippedCourse, HoldsEveryKindOfPiece) {
  // Indexed by the enum's integer value, so it holds only while there are four shapes numbered 0
  // to 3. A fifth shape needs a larger array and a higher loop limit, or the increment writes past
  // the end.
  int counts[4] = {};
  for (auto& o : course.obstacles) ++counts[int(o.shape)];
  for (int k = 0; k < 4; ++k) EXPECT_GE(counts[k], 3) << shapeName(ObstacleShape(k));
  EXPECT_GE(course.curtains.size(), 3u);
  EXPECT_GE(course.camZones.size(), 2u);
  EXPECT_GE(course.starts.size(), 4u);  // the player's dragon and three opponents
  EXPECT_GT(course.finish.center.z, 40000.f);
}

// Measures each straight piece between neighbouring points rather than the points alone, since two
// clear points can still have a rock between them. Solids and curtains are checked apart, both
// against 60 units.
TEST_F(ShippedCourse, RacingLineClearsEverySolidAndCurtain) {
  const auto solids = courseSolids(course);
  for (size_t i = 0; i + 1 < course.racingLine.size(); ++i) {
    const ew::Vec3 a = course.racingLine[i], b = course.racingLine[i + 1];
    // The parser demands points that rise in z, so the rest of the line is past the finish too. A
    // segment that starts before the finish and ends beyond it is still checked in full.
    if (a.z > course.finish.center.z) break;
    EXPECT_GT(segmentClearance(solids, a, b), 60.f) << "segment " << i << " at z " << a.z;
    EXPECT_GT(segmentClearance(course.curtains, a, b), 60.f) << "segment " << i << " at z " << a.z;
  }
}

// Probes a grid of points 50 units apart, starting 5 units in from the left bound and the floor,
// up to the wall's height. An opening narrower than the grid step can slip between the probes.
TEST_F(ShippedCourse, EveryWallCanOnlyBePassedThroughAGap) {
  const auto solids = courseSolids(course);
  for (size_t i = 0; i < course.obstacles.size(); ++i) {
    const ObstacleDef& o = course.obstacles[i];
    if (o.shape != ObstacleShape::Wall) continue;
    // A straight line at z through the wall is blocked everywhere outside the gaps.
    for (float x = course.bounds.xMin + 5; x < course.bounds.xMax; x += 50)
      for (float y = course.bounds.floor + 5; y < course.bounds.floor + o.height; y += 50) {
        bool inGap = false;
        // A point belongs to a gap when it is under half the gap's size from its centre on both
        // axes: a gap at x 0 and y 200, 150 by 150, takes in x 70 and y 260 but not x 80.
        for (auto& g : o.gaps) inGap |= std::fabs(x - g.x) < g.width / 2 && std::fabs(y - g.y) < g.height / 2;
        if (inGap) continue;
        bool blocked = false;
        // Counts only parts that came from this wall, so a pillar or rock standing in a hole can't
        // hide it.
        for (auto& s : solids) blocked |= s.obstacle == int(i) && distanceTo(s, {x, y, o.position.z}) < 0.f;
        // ASSERT stops at the first opening; a missing piece would otherwise report once for each
        // grid point.
        ASSERT_TRUE(blocked) << "wall " << i << " open at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace emberwing
