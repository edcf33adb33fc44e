#pragma once
// Shows the completion points "Completedscore" in its text, from before the first frame on.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace emberwing {

class ACHI : public ew::Component {
 public:
  ew::Ref<ew::Text> achii;
  void start() override { show(); }
  void update() override { show(); }

 private:
  void show();
};

}  // namespace emberwing
