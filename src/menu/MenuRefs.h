#pragma once
// Scene references as the menu controllers hold them: weak, so a panel destroyed by its own
// close button reads as missing, and a missing reference simply does nothing.
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace emberwing {

using ObjRef = ew::Ref<ew::SceneObject>;

inline void setShown(const ObjRef& o, bool shown) {
  if (ew::SceneObject* p = o.get()) p->setActive(shown);
}

inline bool isShown(const ObjRef& o) {
  const ew::SceneObject* p = o.get();
  return p && p->activeSelf();
}

}  // namespace emberwing
