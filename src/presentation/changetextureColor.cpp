/*
 * Swaps the main texture between two array elements: one and two each schedule the other, so the
 * alternation begun in start keeps itself going.
 */
#include "presentation/changetextureColor.h"

#include "engine/core/SceneObject.h"

namespace emberwing {

void changetextureColor::start() {
  m_Renderer = ew::ref(object().get<ew::MeshRenderer>());
  invoke(&changetextureColor::one, kFirst);
}

void changetextureColor::one() {
  set(0);
  invoke(&changetextureColor::two, kPeriod);
}

void changetextureColor::two() {
  set(1);
  invoke(&changetextureColor::one, kPeriod);
}

void changetextureColor::set(int i) {
  if (ew::MeshRenderer* r = m_Renderer.get()) r->material.mainTexture = m_MainTexture[size_t(i)];
}

}  // namespace emberwing
