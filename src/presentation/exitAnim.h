#pragma once
// Exit() switches its object's animator off, so the model keeps the pose it has reached.
#include "engine/core/Component.h"

namespace emberwing {

class exitAnim : public ew::Component {
 public:
  void onCreate() override;
  void Exit();
};

}  // namespace emberwing
