#pragma once
// The splash of the start-up scene: 3 s of game time after it starts it opens the scene at build
// index 1 (the loading screen).
#include "engine/core/Component.h"

namespace emberwing {

class startone : public ew::Component {
 public:
  static constexpr float kSeconds = 3.f;
  void start() override;
  void nxt();
};

}  // namespace emberwing
