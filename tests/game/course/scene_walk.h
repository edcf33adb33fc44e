#pragma once
// Walks a scene object and everything under it, parents before their children.
#include <functional>

#include "engine/core/SceneObject.h"

namespace emberwing::test {

inline void visit(const ew::SceneObject& o, const std::function<void(const ew::SceneObject&)>& fn) {
  fn(o);
  for (const auto& c : o.children()) visit(*c, fn);
}

}  // namespace emberwing::test
