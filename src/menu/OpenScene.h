#pragma once
// A menu entry that opens another scene by name, at once. A scene missing from the build is
// refused and logged by the engine, and the menu stays where it is.
#include <string>

#include "engine/core/Component.h"

namespace emberwing {

class OpenScene : public ew::Component {
 public:
  explicit OpenScene(std::string target) : target_(std::move(target)) {}
  void open();
  const std::string& target() const { return target_; }

 private:
  std::string target_;
};

}  // namespace emberwing
