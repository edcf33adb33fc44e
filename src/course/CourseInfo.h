#pragma once
// Carries the layout a course object was built from, for whoever plans a flight through it.
#include <utility>

#include "course/CourseLayout.h"
#include "engine/core/Component.h"

namespace emberwing {

class CourseInfo : public ew::Component {
 public:
  explicit CourseInfo(CourseLayout c) : layout(std::move(c)) {}
  CourseLayout layout;
};

}  // namespace emberwing
