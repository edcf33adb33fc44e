#pragma once
// Which rival an opponent is (1..3): the number its row carries on the race read-outs, so that a
// lost race can name the rival that finished first.
#include "engine/core/Component.h"

namespace emberwing {

class RivalNumber : public ew::Component {
 public:
  int number = 0;
};

}  // namespace emberwing
