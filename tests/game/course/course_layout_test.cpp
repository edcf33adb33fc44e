// Course layout files: the shipped course is valid and flyable; malformed files give one clear line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>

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

// Changes only the first match, so `"radius": 40` reaches the pillar, obstacle 0. A pattern that
// is not found is reported, because the unchanged valid course would otherwise stand in for the
// broken one.
std::string withReplaced(const std::string& from, const std::string& to) {
  std::string s = kValid;
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// The environment is slipped in front of the "starts" key, and the replacement ends with that key
// again so the rest of the JSON still fits. The rejected name must be reported by its full path,
// down to "walls".
TEST(CourseLayout, ReadsEachSurfaceByNameAndRejectsAnUnknownOne) {
  const std::pair<const char*, CourseSurface> table[] = {{"rock", CourseSurface::Rock}, {"strata", CourseSurface::Strata},
                                                         {"sand", CourseSurface::Sand}, {"ice", CourseSurface::Ice},
                                                         {"lava", CourseSurface::Lava}, {"moss", CourseSurface::Moss},
                                                         {"stone", CourseSurface::Stone}, {"water", CourseSurface::Water}};
  for (auto [name, kind] : table) {
    const std::string text = withReplaced("\"starts\"", std::string(R"("environment": {"surfaces": {"ground": ")") + name + R"("}}, "starts")");
    const CourseLoadResult r = parseCourse(text, "test.json");
    ASSERT_TRUE(r) << name << ": " << r.error;
    EXPECT_EQ(r.course->environment.surfaces.ground, kind) << name;
  }
  const CourseLoadResult bad = parseCourse(withReplaced("\"starts\"", R"("environment": {"surfaces": {"walls": "marble"}}, "starts")"), "test.json");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error.find("environment.surfaces.walls"), std::string::npos) << bad.error;
}

TEST(CourseLayout, ParsesEveryPartOfAValidCourse) {
  const CourseLoadResult r = parseCourse(kValid, "test.json");
  ASSERT_TRUE(r) << r.error;
  const CourseLayout& c = *r.course;
  EXPECT_EQ(c.name, "Test run");
  // Obstacles keep the order of the file: pillar 0, arch 1, rock 2, wall 3. The geometry tests and
  // the expected messages below rely on these indices.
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

// One broken course: `what` becomes the test's name, `text` is the whole file, and `message` is
// only a fragment of the expected error, so the rest of the wording may change.
struct Malformed {
  const char* what;
  std::string text;
  const char* message;  // the part of the error line that names the problem
};

// Test names and failures print what is wrong, not the case's bytes.
void PrintTo(const Malformed& m, std::ostream* os) { *os << m.what; }

// Joins the copies with commas and leaves none at the end, so the result fits inside a JSON array:
// three copies of `a` give `a,a,a`.
std::string repeated(const std::string& item, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += (i ? "," : "") + item;
  return s;
}

// A wall across the course with `count` gaps side by side, none overlapping.
std::string wallWithGaps(int count) {
  // The centres start at -499.99 and stand 999.98 / count apart. For 60000 gaps that is about
  // 0.0167, still well over the width of 0.001, so the gaps neither overlap nor leave the wall,
  // and only their number can be refused.
  std::string gaps;
  for (int i = 0; i < count; ++i)
    gaps += (i ? "," : "") + std::string(R"({"x": )") + std::to_string(-499.99 + i * 999.98 / count) + R"(, "y": 200, "width": 0.001, "height": 10})";
  return R"({"shape": "wall", "z": 4000, "thickness": 50, "height": 800, "gaps": [)" + gaps + "]}";
}

// `walls` walls of 30 gaps each in place of the course's obstacles.
std::string courseOfWalls(int walls) {
  // The new walls take the pillar's place at the front of the list, so wall n is obstacle n.
  // Thirty gaps stay under the limit of 32 for one wall. After 34 walls the course holds 1020
  // gaps, and the 35th, obstacle 34, brings it to 1050, past 1024.
  return withReplaced(R"({"shape": "pillar", "x": 100, "z": 1000, "radius": 40, "height": 600},)", repeated(wallWithGaps(30), walls) + ",");
}

class MalformedCourse : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedCourse, GivesOneLineNamingTheFileAndTheProblem) {
  const Malformed& m = GetParam();
  const CourseLoadResult r = parseCourse(m.text, "bad.json");
  EXPECT_FALSE(r);
  // `rfind` with position 0 can match only at the very start, so this is a starts-with check.
  EXPECT_EQ(r.error.rfind("bad.json: ", 0), 0u) << r.error;
  EXPECT_NE(r.error.find(m.message), std::string::npos) << r.error;
  EXPECT_EQ(r.error.find('\n'), std::string::npos);
}

// Each row breaks one thing and expects the path of the faulty item. The gap moved to x 480 with
// width 150 reaches 555, past the wall's edge at 500. The second of the overlapping gaps spans x
// -25 to 125, across the first one's -75 to 75. The radius of 1e300 is good JSON and fits a
// double, but no float can hold it. Seventeen start points are one more than allowed.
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
        Malformed{"wall of 60000 gaps", withReplaced(R"({"shape": "wall", "z": 4000, "thickness": 50, "height": 800, "gaps": [{"x": 0, "y": 200, "width": 150, "height": 150}]})", wallWithGaps(60000)),
                  "obstacles[3].gaps holds 60000 items; at most 32 are allowed"},
        Malformed{"too many gaps in all", courseOfWalls(35), "obstacles[34] brings the course to 1050 gaps; at most 1024 are allowed"},
        Malformed{"too many starts", withReplaced(R"({"position": [0, 200, 0], "yaw": 0})", repeated(R"({"position": [0, 200, 0]})", 17)),
                  "starts holds 17 items; at most 16 are allowed"},
        Malformed{"bad bounds", withReplaced(R"("xMin": -500, "xMax": 500)", R"("xMin": 500, "xMax": -500)"), "bounds must have xMax above xMin"}),
    [](const ::testing::TestParamInfo<Malformed>& caseInfo) {
      // Test names may hold only letters, digits and underscores, so "array at top" becomes
      // "array_at_top". The cast below is needed because `isalnum` is undefined for negative
      // `char` values.
      std::string n = caseInfo.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(CourseLayout, MissingFileIsAnErrorNotACrash) {
  const CourseLoadResult r = loadCourseFile("/nonexistent/dir/course9.json");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("/nonexistent/dir/course9.json: course file not found"), std::string::npos) << r.error;
}

// Each path would trouble a plain read in its own way: a FIFO with no writer blocks, a directory
// has no bytes to give, and `/dev/zero` never ends. The exact message shows that they are refused
// for their file type and not after a failed parse.
TEST(CourseLayout, OnlyARegularFileIsReadAsACourse) {
  const std::string fifo = ::testing::TempDir() + "/fifo_course.json";
  // A FIFO left by an earlier run would make `mkfifo` fail.
  std::remove(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  alarm(60);  // reading the FIFO would block: fail here rather than hang
  for (const std::string& path : {fifo, ::testing::TempDir(), std::string("/dev/zero")}) {
    const CourseLoadResult r = loadCourseFile(path);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, path + ": course file is not a regular file");
  }
  // Cancels the timer; left running, its signal would end the whole test program during some later
  // test.
  alarm(0);
  std::remove(fifo.c_str());
}

TEST(CourseLayout, BinaryGarbageFileIsAnError) {
  const std::string path = ::testing::TempDir() + "/garbage_course.json";
  {
    // The inner block closes the stream, so all 256 bytes are on disk before the file is loaded.
    std::ofstream out(path, std::ios::binary);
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
  // The last argument is the obstacle's index in the course. The solids carry such an index in
  // `obstacle`, which the wall test further down uses to find a wall's own boxes.
  const auto parts = solidsOf(c.obstacles[3], c.bounds, 3);
  // Left of the gap, right of it, and below and above it in the gap's slice.
  EXPECT_EQ(parts.size(), 4u);
  // A negative distance means inside a solid. The gap spans x -75 to 75 and y 125 to 275, so the
  // points below at y 50 and 400 and at x -200 and 200 each fall in a different one of the four
  // parts.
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
  // The point stands midway between the posts, 100 from either, and 150 below the lintel's
  // underside at 300, so a post is the nearest solid.
  for (auto& s : parts) least = std::min(least, distanceTo(s, {0, 150, 2000}));
  EXPECT_NEAR(least, 100.f, 0.01f);  // half the opening width to either post
  // The lintel is expected as the third part. With height 300 and thickness 40 its middle is at y
  // 320.
  EXPECT_LT(distanceTo(parts[2], {0, 320, 2000}), 0.f);  // the lintel above the opening
}

// --- the shipped courses -------------------------------------------------------------------

CourseLayout shipped(const char* name) {
  // A failed load is reported, but the caller still gets an empty layout to work on, so the
  // missing course is never dereferenced.
  const CourseLoadResult r = loadCourseFile(courseAssetPath(name));
  EXPECT_TRUE(r) << r.error;
  return r ? *r.course : CourseLayout{};
}

TEST(ShippedCourse, TheFirstHoldsEveryKindOfPiece) {
  const CourseLayout course = shipped("course1");
  // Indexed by the value of `ObstacleShape`, so it has one slot for each of the four shapes; a
  // fifth shape would need a larger array and a longer loop.
  int counts[4] = {};
  for (auto& o : course.obstacles) ++counts[int(o.shape)];
  for (int k = 0; k < 4; ++k) EXPECT_GE(counts[k], 3) << shapeName(ObstacleShape(k));
  EXPECT_GE(course.curtains.size(), 3u);
}

// Every layout, one case each.
class EveryShippedCourse : public ::testing::TestWithParam<int> {
 protected:
  // The parameter counts from 0 and the file names from 1. A failed `ASSERT` in `SetUp` keeps the
  // test body from running on an empty course.
  void SetUp() override {
    const CourseLoadResult r = loadCourseFile(courseAssetPath("course" + std::to_string(GetParam() + 1)));
    ASSERT_TRUE(r) << r.error;
    course = *r.course;
  }
  CourseLayout course;
};

TEST_P(EveryShippedCourse, IsAFullCourseMadeForItsSky) {
  // Six skies repeat over the layouts: course1, course7 and course13 all have sky 0.
  EXPECT_EQ(course.environment.sky, GetParam() % 6);
  std::set<int> kinds;
  for (auto& o : course.obstacles) kinds.insert(int(o.shape));
  EXPECT_GE(kinds.size(), 2u);
  EXPECT_GE(course.obstacles.size(), 60u);
  EXPECT_GE(course.camZones.size(), 2u);
  EXPECT_GE(course.starts.size(), 4u);  // the player's dragon and three opponents
  EXPECT_GT(course.finish.center.z, 60000.f);
  EXPECT_LT(course.finish.center.z, 110000.f);
  // The line must reach at least the middle of the finish, or the clearance test below would leave
  // the last stretch unchecked.
  EXPECT_GE(course.racingLine.back().z, course.finish.center.z);
}

TEST_P(EveryShippedCourse, RacingLineClearsEverySolidAndCurtain) {
  const auto solids = courseSolids(course);
  // Written as `i + 1 < size` because `size() - 1` would wrap round to a huge number for an empty
  // line.
  for (size_t i = 0; i + 1 < course.racingLine.size(); ++i) {
    const ew::Vec3 a = course.racingLine[i], b = course.racingLine[i + 1];
    // Points on the line rise along z, which the parser insists on, so once one segment starts
    // beyond the finish all later ones do too. A segment that crosses the finish is still checked
    // over its whole length.
    if (a.z > course.finish.center.z) break;
    EXPECT_GT(segmentClearance(solids, a, b), 60.f) << "segment " << i << " at z " << a.z;
    EXPECT_GT(segmentClearance(course.curtains, a, b), 60.f) << "segment " << i << " at z " << a.z;
  }
}

TEST_P(EveryShippedCourse, EveryWallCanOnlyBePassedThroughAGap) {
  const auto solids = courseSolids(course);
  for (size_t i = 0; i < course.obstacles.size(); ++i) {
    const ObstacleDef& o = course.obstacles[i];
    if (o.shape != ObstacleShape::Wall) continue;
    // A straight line at z through the wall is blocked everywhere outside the gaps.
    for (float x = course.bounds.xMin + 5; x < course.bounds.xMax; x += 50)
      for (float y = course.bounds.floor + 5; y < course.bounds.floor + o.height; y += 50) {
        // Samples the wall's middle plane every 50 units, starting 5 inside the left edge and the
        // floor. Points strictly inside a gap are skipped; a point exactly on a gap's edge must be
        // blocked. Only solids bearing this wall's index count, so another obstacle cannot hide a
        // hole.
        bool inGap = false;
        for (auto& g : o.gaps) inGap |= std::fabs(x - g.x) < g.width / 2 && std::fabs(y - g.y) < g.height / 2;
        if (inGap) continue;
        bool blocked = false;
        // On the seam between two of the wall's boxes counts as blocked too.
        for (auto& s : solids) blocked |= s.obstacle == int(i) && distanceTo(s, {x, y, o.position.z}) <= 0.f;
        // Stops at the first hole, as one missing box would otherwise fail at a great many sample
        // points.
        ASSERT_TRUE(blocked) << "wall " << i << " open at " << x << "," << y;
      }
  }
}

TEST_P(EveryShippedCourse, IsClosedAtBothEndsAndAbove) {
  const auto solids = courseSolids(course);
  const CourseBox v = courseVolume(course);
  // The low and high corners of the flying volume, half its size either way from the centre. The
  // probes below go 20 units past a face to land inside the closing solid.
  const ew::Vec3 lo = v.center - v.size * 0.5f, hi = v.center + v.size * 0.5f;
  // Solids with a negative `obstacle` belong to no obstacle; they are the shell around the course.
  // Leaving out the rest keeps a rock or pillar near a probe from passing for a wall.
  auto blocked = [&](const ew::Vec3& p) {
    for (auto& s : solids)
      if (s.obstacle < 0 && distanceTo(s, p) < 0.f) return true;
    return false;
  };
  const ew::Vec3 mid = v.center;
  EXPECT_TRUE(blocked({mid.x, mid.y, lo.z - 20.f}));  // behind the start
  EXPECT_TRUE(blocked({mid.x, mid.y, hi.z + 20.f}));  // past the finish
  // The side walls are probed 20 below the top of the volume, because a wall that ended too low
  // would still pass at half height.
  EXPECT_TRUE(blocked({lo.x - 20.f, hi.y - 20.f, mid.z}));
  EXPECT_TRUE(blocked({hi.x + 20.f, hi.y - 20.f, mid.z}));
  EXPECT_TRUE(blocked({mid.x, lo.y - 20.f, mid.z}));
  // Above the walls lies the storm ceiling, a deadly curtain over the whole run.
  bool ceiling = false;
  // Probed from inside the volume, just under its top and halfway to the finish. The ceiling is a
  // curtain and not a solid, so `blocked` would not find it.
  for (auto& c : course.curtains) ceiling |= distanceTo(c, {mid.x, hi.y - 20.f, course.finish.center.z / 2}) < 0.f;
  EXPECT_TRUE(ceiling);
}

// `Range` leaves out its end: 0 to 14, named course1 to course15.
INSTANTIATE_TEST_SUITE_P(Layouts, EveryShippedCourse, ::testing::Range(0, 15), [](const auto& caseInfo) {
  return "course" + std::to_string(caseInfo.param + 1);
});

// Later layouts are harder: narrower gates, closer obstacles, a longer and wilder line.
TEST(ShippedCourse, DifficultyRisesFromTheFirstLayoutToTheLast) {
  // Looks only at the first gap of each wall, which exists because the parser refuses a wall
  // without gaps. A layout with no wall gives 1e9, which fails the comparison below if an earlier
  // layout had one.
  auto narrowestGate = [](const CourseLayout& c) {
    float w = 1e9f;
    for (auto& o : c.obstacles)
      if (o.shape == ObstacleShape::Wall) w = std::min(w, o.gaps[0].width);
    return w;
  };
  // Starting values that let the first layout pass both comparisons.
  float lastGate = 1e9f, lastLength = 0.f;
  for (int k = 1; k <= 15; ++k) {
    const CourseLayout c = shipped(("course" + std::to_string(k)).c_str());
    const float gate = narrowestGate(c);
    // Neighbouring layouts may share a gate width, but each finish must lie strictly further than
    // the last.
    EXPECT_LE(gate, lastGate) << "course" << k;
    EXPECT_GT(c.finish.center.z, lastLength) << "course" << k;
    lastGate = gate;
    lastLength = c.finish.center.z;
  }
}

TEST(CourseLayout, UnknownFieldsAreIgnoredSoLayoutsCanGrow) {
  std::string s = kValid;
  // The last closing brace ends the top object, so the new fields go in just before it, led by a
  // comma.
  s.insert(s.rfind('}'), R"(, "opponentPaths": [[[0, 200, 0], [0, 200, 5000]]], "beacons": [{"position": [0, 0, 100]}])");
  const CourseLoadResult r = parseCourse(s, "grown.json");
  EXPECT_TRUE(r) << r.error;
}

TEST(CourseLayout, PaletteColoursAreReadAndCheckedByName) {
  std::string s = kValid;
  // Goes in right after the opening brace's line, ahead of the other fields, so here the comma
  // comes last.
  s.insert(s.find('\n') + 1, R"("environment": {"sky": 4, "palette": {"rock": [0.1, 0.2, 0.3], "ground": [0, 0, 1]}},)" "\n");
  CourseLoadResult r = parseCourse(s, "palette.json");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.course->environment.palette.rock, ew::Vec3(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(r.course->environment.palette.ground, ew::Vec3(0.f, 0.f, 1.f));
  // A colour that the palette leaves out keeps its default, even when others are given.
  EXPECT_EQ(r.course->environment.palette.curtain, CoursePalette{}.curtain);
  const size_t at = s.find("[0, 0, 1]");
  // Nine is the length of the text being replaced. The component 1 was accepted above and 2 is
  // refused, with the error naming the colour.
  s.replace(at, 9, "[0, 0, 2]");
  r = parseCourse(s, "palette.json");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("environment.palette.ground"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace emberwing
