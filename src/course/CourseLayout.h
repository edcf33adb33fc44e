#pragma once
// A course layout as read from a JSON file in assets/courses/: the obstacles, trigger volumes,
// start points, finish and racing line of one course. The scene builder turns it into objects;
// the autopilot reads the racing line. All tuning of a course lives in its file. Fields the game
// does not know are ignored, so the layouts can grow (paths, turrets) without breaking older builds.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace emberwing {

// An axis-aligned box: centre and full size.
struct CourseBox {
  ew::Vec3 center{0.f};
  ew::Vec3 size{0.f};
};

// A rectangular opening in a wall (x, y of its centre; full width and height).
struct WallGap {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
};

enum class ObstacleShape { Pillar, Arch, Rock, Wall };

// One solid obstacle. Which fields matter depends on the shape:
//   pillar: x, z, radius, height (stands on the floor)
//   arch:   x, z, width and height of the opening, thickness of posts and lintel (stands on the floor)
//   rock:   position (centre), radius (floats)
//   wall:   z, thickness, height (spans the course from side to side), gaps
struct ObstacleDef {
  ObstacleShape shape = ObstacleShape::Pillar;
  ew::Vec3 position{0.f};
  float radius = 0.f;
  float width = 0.f;
  float height = 0.f;
  float thickness = 0.f;
  std::vector<WallGap> gaps;
};

struct StartPoint {
  ew::Vec3 position{0.f};
  float yaw = 0.f;  // degrees about y; 0 faces +z
};

struct CourseBounds {
  float xMin = 0.f, xMax = 0.f;  // the canyon walls
  float floor = 0.f;             // height of the ground
  float top = 0.f;               // height of the canyon walls
};

// The colours of a course's pieces (linear RGB, 0..1).
struct CoursePalette {
  ew::Vec3 rock{0.66f, 0.33f, 0.22f};     // pillars
  ew::Vec3 accent{0.66f, 0.33f, 0.22f};   // arches
  ew::Vec3 boulder{0.42f, 0.30f, 0.27f};  // rocks
  ew::Vec3 wall{0.82f, 0.56f, 0.38f};     // walls, and every other pillar
  ew::Vec3 ground{0.76f, 0.60f, 0.42f};
  ew::Vec3 curtain{1.f, 0.25f, 0.55f};
};

// The grain laid over a kind of piece (see the renderer's procedural surfaces).
enum class CourseSurface { Rock, Strata, Sand, Ice, Lava, Moss, Stone };

struct CourseSurfaces {
  CourseSurface ground = CourseSurface::Sand;
  CourseSurface walls = CourseSurface::Strata;  // the canyon's side and end walls
  CourseSurface pieces = CourseSurface::Rock;   // the obstacles
};

struct CourseEnvironment {
  int sky = 0;                          // sky preset index
  ew::Vec3 fogColor{0.7f, 0.75f, 0.8f};
  float fogStart = 2000.f, fogEnd = 9000.f;
  CoursePalette palette;
  CourseSurfaces surfaces;
};

// An opponent dragon: its starting speed (units per second along its path), the waypoints of
// the path it flies, from its start point through the finish, and whether it drops fireballs.
struct OpponentDef {
  float speed = 0.f;
  std::vector<ew::Vec3> path;
  bool launches = false;
};

// A turret (it shoots at the player within range) or a fireball launcher, by where it stands.
struct HazardDef {
  ew::Vec3 position{0.f};
};

inline constexpr size_t kMaxOpponents = 3;

struct CourseLayout {
  std::string name;
  CourseBounds bounds;
  CourseEnvironment environment;
  std::vector<StartPoint> starts;        // 0: the player's dragon; the others for the opponents
  std::vector<ObstacleDef> obstacles;    // solid, tagged "Hurdles"
  std::vector<CourseBox> curtains;       // trigger volumes tagged "Hurdles": touching one fails
  std::vector<CourseBox> camZones;       // trigger volumes tagged "Cam": slow motion, extra camera
  CourseBox finish;                      // trigger volume tagged "Lcom"
  std::vector<ew::Vec3> racingLine;      // points a dragon can fly through, z increasing
  std::vector<OpponentDef> opponents;    // up to three; opponent i is tagged "dragon<i+1>"
  std::vector<HazardDef> turrets;
  std::vector<HazardDef> launchers;
};

// Either a layout or a one-line message naming the source and the problem.
struct CourseLoadResult {
  std::optional<CourseLayout> course;
  std::string error;
  explicit operator bool() const { return course.has_value(); }
};

// Parses and validates a layout; `sourceName` names the input in error messages.
CourseLoadResult parseCourse(std::string_view text, const std::string& sourceName);
// Reads and parses a layout file. Never throws; a missing or bad file gives an error.
CourseLoadResult loadCourseFile(const std::filesystem::path& file);
// assets/courses/<name>.json of the game's asset folder.
std::filesystem::path courseAssetPath(const std::string& name);

const char* shapeName(ObstacleShape s);

}  // namespace emberwing
