#pragma once
// A burst of sparks where a dragon hits something.
#include "engine/core/Component.h"

namespace emberwing {

// A burst of sparks when spawned; the object removes itself after `lifetime` s of game time.
class HitSpark : public ew::Component {
 public:
  float lifetime = 2.f;
  int sparks = 80;
  void start() override;
};

}  // namespace emberwing
