#pragma once
// The course's solids filed by depth, so that a question about a short stretch of the course (the
// camera's line to the dragon) looks at the few solids near it instead of every one in the course.
// Answers are indices into the solid list, in its own order, so that whoever walks them sees the
// same solids in the same order as walking the whole list and skipping the far ones.
#include <cstdint>
#include <vector>

#include "course/CourseGeometry.h"

namespace emberwing {

class SolidsAlongZ {
 public:
  SolidsAlongZ() = default;
  explicit SolidsAlongZ(const std::vector<SolidPrimitive>& solids);

  // Every solid whose bounds reach into depths [zlo, zhi] (and maybe a few more), in list order.
  void near(float zlo, float zhi, std::vector<uint32_t>& out) const;

 private:
  static constexpr float kBucket = 32.f;   // depth covered by one bucket
  static constexpr int kMaxSpan = 64;      // a solid longer than this many buckets goes in `everywhere_`
  static constexpr int kMaxBuckets = 1 << 16;
  float z0_ = 0.f;
  std::vector<std::vector<uint32_t>> buckets_;
  std::vector<uint32_t> everywhere_;  // the ground, the canyon walls
};

}  // namespace emberwing
