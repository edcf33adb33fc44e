#pragma once
// Activates the three opponents when a control or animation event of the scene calls enemyz.
//
// Scene configures: enemys (the three opponent objects).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {
class SceneObject;
}

namespace emberwing {

class enemyactive : public ew::Component {
 public:
  std::vector<ew::Ref<ew::SceneObject>> enemys;

  // Activates elements 0, 1 and 2 (those that exist).
  void enemyz();
};

}  // namespace emberwing
