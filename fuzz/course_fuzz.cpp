// Fuzzes the course loader: any text parses or gives one line naming the problem, and a course
// that loads stays within the loader's bounds and can be cut into colliders.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "course/CourseGeometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const emberwing::CourseLoadResult r = emberwing::parseCourse(text, "fuzz.json");
  if (!r) {
    if (r.error.empty() || r.error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  const emberwing::CourseLayout& c = *r.course;
  if (c.starts.empty() || c.starts.size() > 16 || c.obstacles.size() > 4096 || c.racingLine.size() < 2) std::abort();
  size_t gaps = 0;
  for (const emberwing::ObstacleDef& o : c.obstacles) gaps += o.gaps.size();
  if (gaps > 1024) std::abort();
  (void)emberwing::courseSolids(c);
  return 0;
}
