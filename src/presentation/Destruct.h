#pragma once
// DestroyCurrentPanel() destroys the panel it sits on, with everything inside it.
#include "engine/core/Component.h"

namespace emberwing {

class Destruct : public ew::Component {
 public:
  void DestroyCurrentPanel();
};

}  // namespace emberwing
