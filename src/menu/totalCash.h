#pragma once
// The cash text: "CASH :" and the stored "totalCash", every frame.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace emberwing {

class totalCash : public ew::Component {
 public:
  ew::Ref<ew::Text> cashtotal;
  void update() override;
};

}  // namespace emberwing
