/*
 * Maps five parameterless button handlers onto one indexed call, so a handler's number is one
 * higher than its link's index.
 */
#pragma once
// The promotion panel: five buttons, each opening the store page of another title.
#include <array>
#include <string>

#include "engine/core/Component.h"

namespace emberwing {

class promoads : public ew::Component {
 public:
  // The order matters: moving an entry changes which page a button opens.
  std::array<std::string, 5> links = {
      "https://play.google.com/store/apps/details?id=com.emberwing.skyforge",
      "https://play.google.com/store/apps/details?id=com.emberwing.stormriders",
      "https://play.google.com/store/apps/details?id=com.emberwing.lavarun",
      "https://play.google.com/store/apps/details?id=com.emberwing.cloudkeep",
      "https://play.google.com/store/apps/details?id=com.emberwing.wyrmtrials"};

  void openPromo1() { open(0); }
  void openPromo2() { open(1); }
  void openPromo3() { open(2); }
  void openPromo4() { open(3); }
  void openPromo5() { open(4); }

 private:
  // i must lie in 0..4, the valid indices of links.
  void open(int i);
};

}  // namespace emberwing
