#pragma once
// The name and price of the dragon on show in the carousel: "FREE", its price in coins while it is
// locked, "OWNED" once bought.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace emberwing {

class DragonCaption : public ew::Component {
 public:
  ew::Ref<ew::Text> name, price;
  void update() override;
};

}  // namespace emberwing
