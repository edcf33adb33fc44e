/*
 * Turns course JSON into a checked CourseLayout, or into a single error message that names the
 * source and the field. loadCourseFile reads a size-limited file and hands the text to
 * parseCourse, which checks the syntax first, then reads section by section through one Reader.
 * The Reader keeps only the first problem, and after it the read calls return zeros, fallbacks or
 * null, so the section readers mostly just ask ok() before going on. checkGeometry runs last, on a
 * layout that was read without a failure, and the course is handed over only when nothing failed.
 */
#include "course/CourseLayout.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/io/RegularFile.h"

namespace emberwing {

using nlohmann::json;

namespace {

// Bounds of a course file, far above any real course; they keep a load (and the colliders built
// from it, which grow with the square of a wall's gaps) small whatever the file holds.
constexpr size_t kMaxCourseBytes = size_t(4) << 20;
constexpr size_t kMaxStarts = 16;
constexpr size_t kMaxObstacles = 4096;
// 32 gaps have 64 edges, which with the two bounds cut a wall into at most 65 slices.
constexpr size_t kMaxGapsPerWall = 32;
// Reached by 32 walls of 32 gaps; without it, kMaxObstacles walls could hold 131072 gaps.
constexpr size_t kMaxGapsPerCourse = 1024;
constexpr size_t kMaxTriggerBoxes = 1024;  // each of curtains and camZones
constexpr size_t kMaxRacingLinePoints = 16384;  // also the waypoints of an opponent's path
constexpr size_t kMaxHazards = 1024;            // each of turrets and launchers

// Records the parse error position instead of throwing.
struct ParseErrorCatcher : nlohmann::json_sax<json> {
  size_t position = 0;
  bool failed = false;
  // Returning true lets the parser go on; the values are dropped, since this pass only looks for
  // errors.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception&) override {
    failed = true;
    position = pos;
    return false;
  }
};

// Reads typed fields and keeps the first problem found, phrased with the field's path.
class Reader {
 public:
  explicit Reader(std::string source) : source_(std::move(source)) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // The first problem wins, because later ones may only follow from it, such as a check on the
  // zeros returned after a failure. With an empty path the message holds just the source and the
  // problem.
  void fail(const std::string& path, const std::string& problem) {
    if (error_.empty()) error_ = source_ + ": " + (path.empty() ? problem : path + " " + problem);
  }

  // Returns null both after an earlier failure and for a missing key, which it reports. The
  // pointer leads into the parsed document, so it must not outlive it. The contains test comes
  // first because reading a missing key of a const json is undefined.
  const json* field(const json& obj, const std::string& path, const char* key) {
    if (!ok()) return nullptr;
    if (!obj.is_object() || !obj.contains(key)) {
      fail(path, std::string("lacks \"") + key + "\"");
      return nullptr;
    }
    return &obj[key];
  }

  float number(const json& obj, const std::string& path, const char* key) {
    const json* v = field(obj, path, key);
    if (!v) return 0.f;
    if (!v->is_number()) {
      fail(join(path, key), "must be a number");
      return 0.f;
    }
    // The range is tested as a double, before the conversion: 1e300 would not fit a float.
    const double d = v->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e7) {
      fail(join(path, key), "is out of range");
      return 0.f;
    }
    return float(d);
  }

  float positive(const json& obj, const std::string& path, const char* key) {
    const float f = number(obj, path, key);
    // Tested after narrowing to float, so 1e-60 arrives as 0 and is refused.
    if (ok() && !(f > 0.f)) fail(join(path, key), "must be above 0");
    return f;
  }

  // Only a missing key gives the fallback without an error; a key that holds something other than
  // a number fails in number().
  float optionalNumber(const json& obj, const std::string& path, const char* key, float fallback) {
    if (!ok() || !obj.is_object() || !obj.contains(key)) return fallback;
    return number(obj, path, key);
  }

  ew::Vec3 vec3(const json& obj, const std::string& path, const char* key) {
    const json* v = field(obj, path, key);
    return v ? vec3Value(*v, join(path, key)) : ew::Vec3(0.f);
  }

  ew::Vec3 vec3Value(const json& v, const std::string& path) {
    if (!ok()) return ew::Vec3(0.f);
    if (!v.is_array() || v.size() != 3) {
      fail(path, "must be an array of 3 numbers");
      return ew::Vec3(0.f);
    }
    ew::Vec3 out(0.f);
    for (int i = 0; i < 3; ++i) {
      const json& e = v[size_t(i)];
      if (!e.is_number() || !std::isfinite(e.get<double>()) || std::fabs(e.get<double>()) > 1e7) {
        fail(path, "must be an array of 3 numbers");
        return ew::Vec3(0.f);
      }
      out[i] = float(e.get<double>());
    }
    return out;
  }

  // The array under `key`; longer than `maxItems` is an error, so a load stays bounded.
  const json* array(const json& obj, const std::string& path, const char* key, bool required, size_t maxItems) {
    if (!ok()) return nullptr;
    // contains is false for anything but an object, so a wrong type here counts as a missing key.
    // Null therefore means a failure or an absent optional array, and callers treat both as
    // nothing to read.
    if (!obj.contains(key)) {
      if (required) fail(path, std::string("lacks \"") + key + "\"");
      return nullptr;
    }
    const json& v = obj[key];
    if (!v.is_array()) {
      fail(join(path, key), "must be an array");
      return nullptr;
    }
    if (v.size() > maxItems) {
      fail(join(path, key), "holds " + std::to_string(v.size()) + " items; at most " + std::to_string(maxItems) + " are allowed");
      return nullptr;
    }
    return &v;
  }

  // join("obstacles[3]", "radius") gives "obstacles[3].radius", and at("gaps", 2) gives "gaps[2]";
  // together they make the field paths in messages.
  static std::string join(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
  static std::string at(const char* key, size_t i) { return std::string(key) + "[" + std::to_string(i) + "]"; }

 private:
  std::string source_;
  std::string error_;
};

CourseBox readBox(Reader& r, const json& j, const std::string& path) {
  CourseBox b;
  b.center = r.vec3(j, path, "position");
  b.size = r.vec3(j, path, "size");
  if (r.ok() && !(b.size.x > 0.f && b.size.y > 0.f && b.size.z > 0.f)) r.fail(path + ".size", "must be above 0 in every axis");
  return b;
}

void readGaps(Reader& r, const json& j, const std::string& path, ObstacleDef& o) {
  const json* gaps = r.array(j, path, "gaps", true, kMaxGapsPerWall);
  if (!gaps) return;
  // An empty list is refused because such a wall would be one solid box from xMin to xMax.
  if (gaps->empty()) r.fail(path + ".gaps", "must hold at least one gap");
  for (size_t i = 0; i < gaps->size() && r.ok(); ++i) {
    const std::string gp = path + "." + Reader::at("gaps", i);
    const json& g = (*gaps)[i];
    if (!g.is_object()) {
      r.fail(gp, "must be an object");
      return;
    }
    // Braces evaluate left to right, so with several bad fields the first in the order x, y,
    // width, height is the one reported.
    WallGap gap{r.number(g, gp, "x"), r.number(g, gp, "y"), r.positive(g, gp, "width"), r.positive(g, gp, "height")};
    o.gaps.push_back(gap);
  }
}

std::optional<ObstacleShape> shapeFromName(const std::string& s) {
  if (s == "pillar") return ObstacleShape::Pillar;
  if (s == "arch") return ObstacleShape::Arch;
  if (s == "rock") return ObstacleShape::Rock;
  if (s == "wall") return ObstacleShape::Wall;
  return std::nullopt;
}

ObstacleDef readObstacle(Reader& r, const json& j, const std::string& path) {
  ObstacleDef o;
  if (!j.is_object()) {
    r.fail(path, "must be an object");
    return o;
  }
  const json* shape = r.field(j, path, "shape");
  if (!shape) return o;
  // get would throw on a non-string, so the type is tested first; a wrong type and an unknown name
  // end in the same message.
  const auto parsed = shape->is_string() ? shapeFromName(shape->get<std::string>()) : std::nullopt;
  if (!parsed) {
    r.fail(path + ".shape", "must be one of pillar, arch, rock, wall");
    return o;
  }
  o.shape = *parsed;
  switch (o.shape) {
    case ObstacleShape::Pillar:
      // No y is read: solidsOf stands pillars and arches on the floor and uses only x and z.
      o.position = {r.number(j, path, "x"), 0.f, r.number(j, path, "z")};
      o.radius = r.positive(j, path, "radius");
      o.height = r.positive(j, path, "height");
      break;
    case ObstacleShape::Arch:
      o.position = {r.number(j, path, "x"), 0.f, r.number(j, path, "z")};
      o.width = r.positive(j, path, "width");
      o.height = r.positive(j, path, "height");
      o.thickness = r.positive(j, path, "thickness");
      break;
    case ObstacleShape::Rock:
      o.position = r.vec3(j, path, "position");
      o.radius = r.positive(j, path, "radius");
      break;
    case ObstacleShape::Wall:
      // Only the depth is read as a position, since wallBoxes stretches the wall across the canyon
      // from xMin to xMax.
      o.position = {0.f, 0.f, r.number(j, path, "z")};
      o.thickness = r.positive(j, path, "thickness");
      o.height = r.positive(j, path, "height");
      readGaps(r, j, path, o);
      break;
  }
  return o;
}

void readOpponents(Reader& r, const json& j, CourseLayout& c) {
  const json* list = r.array(j, "", "opponents", false, kMaxStarts);
  if (!list) return;
  if (list->size() > kMaxOpponents) return r.fail("opponents", "must hold at most 3 opponents");
  for (size_t i = 0; i < list->size() && r.ok(); ++i) {
    const std::string p = Reader::at("opponents", i);
    const json& o = (*list)[i];
    OpponentDef def;
    // number() fails here for an entry that is not an object, so the launches test below is
    // skipped for it.
    def.speed = r.number(o, p, "speed");
    if (r.ok() && def.speed < 0.f) r.fail(p + ".speed", "must be 0 or more");
    if (r.ok() && o.contains("launches")) {
      if (o["launches"].is_boolean()) def.launches = o["launches"].get<bool>();
      else r.fail(p + ".launches", "must be true or false");
    }
    if (const json* path = r.array(o, p, "path", true, kMaxRacingLinePoints)) {
      if (path->size() < 2) r.fail(p + ".path", "must hold at least 2 points");
      for (size_t k = 0; k < path->size() && r.ok(); ++k) def.path.push_back(r.vec3Value((*path)[k], p + "." + Reader::at("path", k)));
    }
    c.opponents.push_back(std::move(def));
  }
}

// Shared by turrets and launchers, both lists of objects with a position; a missing list leaves
// out unchanged.
void readHazards(Reader& r, const json& j, const char* key, std::vector<HazardDef>& out) {
  const json* list = r.array(j, "", key, false, kMaxHazards);
  if (!list) return;
  for (size_t i = 0; i < list->size() && r.ok(); ++i) out.push_back({r.vec3((*list)[i], Reader::at(key, i), "position")});
}

// Compares twice the distance of the centres with the sum of the sizes, on both axes. Touching
// gaps do not count: at x 0 and 30 with widths 40 and 20, 60 is not below 60.
bool boxesOverlap2D(const WallGap& a, const WallGap& b) {
  return std::fabs(a.x - b.x) * 2.f < a.width + b.width && std::fabs(a.y - b.y) * 2.f < a.height + b.height;
}

// Checks that need the whole layout: things inside the canyon, gaps inside their walls, order.
void checkGeometry(Reader& r, const CourseLayout& c) {
  const CourseBounds& b = c.bounds;
  if (!(b.xMax > b.xMin)) return r.fail("bounds", "must have xMax above xMin");
  if (!(b.top > b.floor)) return r.fail("bounds", "must have top above floor");
  // A point on a bound counts as outside. Depth is not tested, as the bounds are read with x and
  // height limits only.
  auto inside = [&](const ew::Vec3& p) { return p.x > b.xMin && p.x < b.xMax && p.y > b.floor && p.y < b.top; };

  for (size_t i = 0; i < c.starts.size(); ++i)
    if (!inside(c.starts[i].position)) return r.fail(Reader::at("starts", i), "lies outside the course bounds");

  for (size_t i = 0; i < c.obstacles.size(); ++i) {
    const ObstacleDef& o = c.obstacles[i];
    const std::string path = Reader::at("obstacles", i);
    if (o.shape == ObstacleShape::Rock && !inside(o.position)) return r.fail(path, "lies outside the course bounds");
    // Their y is left at 0, so inside() would refuse them for a floor at 0 or above; only the
    // centre's x is tested.
    if ((o.shape == ObstacleShape::Pillar || o.shape == ObstacleShape::Arch) && !(o.position.x > b.xMin && o.position.x < b.xMax))
      return r.fail(path, "lies outside the course bounds");
    if (o.shape != ObstacleShape::Wall) continue;
    for (size_t g = 0; g < o.gaps.size(); ++g) {
      const WallGap& gap = o.gaps[g];
      // Edges may touch the wall's own: a gap that begins at the floor is allowed, and wallBoxes
      // then puts no box below it.
      if (gap.x - gap.width / 2 < b.xMin || gap.x + gap.width / 2 > b.xMax || gap.y - gap.height / 2 < b.floor ||
          gap.y + gap.height / 2 > b.floor + o.height)
        return r.fail(path + "." + Reader::at("gaps", g), "reaches outside its wall");
      for (size_t h = 0; h < g; ++h)
        if (boxesOverlap2D(gap, o.gaps[h])) return r.fail(path + "." + Reader::at("gaps", g), "overlaps gap " + std::to_string(h));
    }
  }

  for (size_t i = 0; i < c.opponents.size(); ++i)
    for (size_t k = 0; k < c.opponents[i].path.size(); ++k)
      if (!inside(c.opponents[i].path[k])) return r.fail(Reader::at("opponents", i) + "." + Reader::at("path", k), "lies outside the course bounds");
  for (size_t i = 0; i < c.turrets.size(); ++i)
    if (!inside(c.turrets[i].position)) return r.fail(Reader::at("turrets", i), "lies outside the course bounds");
  for (size_t i = 0; i < c.launchers.size(); ++i)
    if (!inside(c.launchers[i].position)) return r.fail(Reader::at("launchers", i), "lies outside the course bounds");

  // starts[0] exists because parseCourse refuses an empty list and calls this only while nothing
  // has failed. The finish must lie strictly further along z, as courseVolume lays the canyon from
  // the first start to the finish.
  if (c.finish.center.z <= c.starts[0].position.z) return r.fail("finish", "lies behind the first start point");
  // racingLineAt searches the points by z with lower_bound, which needs them in rising order; two
  // points at the same z are refused too.
  for (size_t i = 1; i < c.racingLine.size(); ++i)
    if (!(c.racingLine[i].z > c.racingLine[i - 1].z)) return r.fail(Reader::at("racingLine", i), "must lie further along z than the point before");
}

// Each colour is optional; given, it is three numbers from 0 to 1.
void readPalette(Reader& r, const json& p, CoursePalette& out) {
  if (!p.is_object()) return r.fail("environment.palette", "must be an object");
  const std::pair<const char*, ew::Vec3*> colours[] = {{"rock", &out.rock},     {"accent", &out.accent}, {"boulder", &out.boulder},
                                                       {"wall", &out.wall},     {"ground", &out.ground}, {"curtain", &out.curtain}};
  for (auto [key, colour] : colours) {
    if (!r.ok() || !p.contains(key)) continue;
    const ew::Vec3 v = r.vec3(p, "environment.palette", key);
    if (r.ok() && (glm::any(glm::lessThan(v, ew::Vec3(0.f))) || glm::any(glm::greaterThan(v, ew::Vec3(1.f)))))
      return r.fail(std::string("environment.palette.") + key, "must hold numbers from 0 to 1");
    // Written only after the checks, so a colour that is not given keeps the value it had.
    if (r.ok()) *colour = v;
  }
}

// An exact, case-sensitive match. The names in the readSurfaces message must be kept in step with
// this table.
std::optional<CourseSurface> surfaceFromName(const std::string& s) {
  static const std::pair<const char*, CourseSurface> names[] = {
      {"rock", CourseSurface::Rock}, {"strata", CourseSurface::Strata}, {"sand", CourseSurface::Sand}, {"ice", CourseSurface::Ice},
      {"lava", CourseSurface::Lava}, {"moss", CourseSurface::Moss},     {"stone", CourseSurface::Stone}};
  for (auto [name, kind] : names)
    if (s == name) return kind;
  return std::nullopt;
}

// Each is optional; given, it names one of the surfaces.
void readSurfaces(Reader& r, const json& j, CourseSurfaces& out) {
  if (!j.is_object()) return r.fail("environment.surfaces", "must be an object");
  const std::pair<const char*, CourseSurface*> parts[] = {{"ground", &out.ground}, {"walls", &out.walls}, {"pieces", &out.pieces}};
  for (auto [key, surface] : parts) {
    if (!j.contains(key)) continue;
    const auto parsed = j[key].is_string() ? surfaceFromName(j[key].get<std::string>()) : std::nullopt;
    if (!parsed) return r.fail(std::string("environment.surfaces.") + key, "must be one of rock, strata, sand, ice, lava, moss, stone");
    *surface = *parsed;
  }
}

}  // namespace

// The reverse of shapeFromName, so the two must use the same words. The question mark is reached
// only by a value outside the enum.
const char* shapeName(ObstacleShape s) {
  switch (s) {
    case ObstacleShape::Pillar: return "pillar";
    case ObstacleShape::Arch: return "arch";
    case ObstacleShape::Rock: return "rock";
    case ObstacleShape::Wall: return "wall";
  }
  return "?";
}

CourseLoadResult parseCourse(std::string_view text, const std::string& sourceName) {
  CourseLoadResult result;
  ParseErrorCatcher catcher;
  // This first pass finds the error position without building a document or throwing. The flags
  // ask for the whole text to be consumed and for comments to be skipped.
  json::sax_parse(text, &catcher, json::input_format_t::json, true, true);
  if (catcher.failed) {
    result.error = sourceName + ": is not valid JSON (error near byte " + std::to_string(catcher.position) + ")";
    return result;
  }
  // Comments are skipped as in the first pass; if the two differed, a text could pass there and
  // fail here. With exceptions off, a failure would yield a discarded value, which the object test
  // below turns away.
  const json j = json::parse(text, nullptr, false, true);
  Reader r(sourceName);
  if (!j.is_object()) {
    r.fail("", "must hold a JSON object at the top");
    result.error = r.error();
    return result;
  }

  CourseLayout c;
  if (const json* name = r.field(j, "", "name")) {
    if (name->is_string()) c.name = name->get<std::string>();
    else r.fail("name", "must be a string");
  }
  if (const json* b = r.field(j, "", "bounds")) {
    c.bounds = {r.number(*b, "bounds", "xMin"), r.number(*b, "bounds", "xMax"), r.number(*b, "bounds", "floor"), r.number(*b, "bounds", "top")};
  }
  if (r.ok() && j.contains("environment")) {
    const json& e = j["environment"];
    // The fraction is cut off, so 2.9 gives 2, and the limit in number() keeps the value well
    // inside an int.
    c.environment.sky = int(r.optionalNumber(e, "environment", "sky", 0.f));
    if (r.ok() && e.contains("fogColor")) c.environment.fogColor = r.vec3(e, "environment", "fogColor");
    c.environment.fogStart = r.optionalNumber(e, "environment", "fogStart", c.environment.fogStart);
    c.environment.fogEnd = r.optionalNumber(e, "environment", "fogEnd", c.environment.fogEnd);
    if (r.ok() && c.environment.sky < 0) r.fail("environment.sky", "must be 0 or more");
    if (r.ok() && e.contains("palette")) readPalette(r, e["palette"], c.environment.palette);
    if (r.ok() && e.contains("surfaces")) readSurfaces(r, e["surfaces"], c.environment.surfaces);
  }
  // At least one start is required because courseVolume and checkGeometry read the first one
  // directly.
  if (const json* starts = r.array(j, "", "starts", true, kMaxStarts)) {
    if (starts->empty()) r.fail("starts", "must hold at least one start point");
    for (size_t i = 0; i < starts->size() && r.ok(); ++i) {
      const std::string p = Reader::at("starts", i);
      c.starts.push_back({r.vec3((*starts)[i], p, "position"), r.optionalNumber((*starts)[i], p, "yaw", 0.f)});
    }
  }
  if (const json* obs = r.array(j, "", "obstacles", true, kMaxObstacles)) {
    size_t gaps = 0;
    for (size_t i = 0; i < obs->size() && r.ok(); ++i) {
      c.obstacles.push_back(readObstacle(r, (*obs)[i], Reader::at("obstacles", i)));
      // The total is updated after each obstacle, so reading stops at the one that goes over the
      // limit instead of after all of them.
      gaps += c.obstacles.back().gaps.size();
      if (r.ok() && gaps > kMaxGapsPerCourse)
        r.fail(Reader::at("obstacles", i), "brings the course to " + std::to_string(gaps) + " gaps; at most " + std::to_string(kMaxGapsPerCourse) + " are allowed");
    }
  }
  if (const json* cur = r.array(j, "", "curtains", false, kMaxTriggerBoxes))
    for (size_t i = 0; i < cur->size() && r.ok(); ++i) c.curtains.push_back(readBox(r, (*cur)[i], Reader::at("curtains", i)));
  if (const json* cam = r.array(j, "", "camZones", false, kMaxTriggerBoxes))
    for (size_t i = 0; i < cam->size() && r.ok(); ++i) c.camZones.push_back(readBox(r, (*cam)[i], Reader::at("camZones", i)));
  if (const json* fin = r.field(j, "", "finish")) c.finish = readBox(r, *fin, "finish");
  if (const json* line = r.array(j, "", "racingLine", true, kMaxRacingLinePoints)) {
    if (line->size() < 2) r.fail("racingLine", "must hold at least 2 points");
    for (size_t i = 0; i < line->size() && r.ok(); ++i) c.racingLine.push_back(r.vec3Value((*line)[i], Reader::at("racingLine", i)));
  }
  if (r.ok()) readOpponents(r, j, c);
  if (r.ok()) readHazards(r, j, "turrets", c.turrets);
  if (r.ok()) readHazards(r, j, "launchers", c.launchers);
  // Last, since it compares sections with each other and relies on starts being filled.
  if (r.ok()) checkGeometry(r, c);

  if (!r.ok()) {
    result.error = r.error();
    return result;
  }
  // The course is set only here, so after a failure the result carries just the error.
  result.course = std::move(c);
  return result;
}

CourseLoadResult loadCourseFile(const std::filesystem::path& file) {
  std::string text;
  // Only Ok reaches the parser; the other outcomes become an error that begins with the path. read
  // is declared in the switch so that the default case can describe it.
  switch (const ew::FileRead read = ew::readRegularFile(file, kMaxCourseBytes, text)) {
    case ew::FileRead::Ok: return parseCourse(text, file.string());
    case ew::FileRead::Missing: return {std::nullopt, file.string() + ": course file not found"};
    case ew::FileRead::Unreadable: return {std::nullopt, file.string() + ": course file could not be read"};
    default: return {std::nullopt, file.string() + ": course file " + ew::describeFileRead(read, kMaxCourseBytes)};
  }
}

// Without EMBERWING_ASSETS the path is relative, so it depends on the working directory. The name
// canyon leads to courses/canyon.json under the assets folder.
std::filesystem::path courseAssetPath(const std::string& name) {
#ifdef EMBERWING_ASSETS
  return std::filesystem::path(EMBERWING_ASSETS) / "courses" / (name + ".json");
#else
  return std::filesystem::path("assets") / "courses" / (name + ".json");
#endif
}

}  // namespace emberwing
