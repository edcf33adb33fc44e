#pragma once
// Escape (the Android back key) presses the button it sits on, while that button is on screen and
// none of the panels in `heldBy` is up. One press of the key presses one button: a panel that the
// press opens does not also take it in the same frame.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace emberwing {

class EscapeKey : public ew::Component {
 public:
  std::vector<ew::Ref<ew::SceneObject>> heldBy;  // panels over which this button ignores the key

  void update() override;
  // A fresh scene starts with no press taken (an engine may reuse an old one's address).
  void onCreate() override { pressedFrame_ = -1; }

 private:
  // The frame whose press a button already took, and in which run of the engine.
  static inline int64_t pressedFrame_ = -1;
  static inline const void* pressedIn_ = nullptr;
};

}  // namespace emberwing
