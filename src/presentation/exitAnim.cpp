#include "presentation/exitAnim.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"

namespace emberwing {

// Clip events reach it as a message of the same name.
void exitAnim::onCreate() { onMessage("Exit", &exitAnim::Exit); }

void exitAnim::Exit() {
  if (auto* a = object().get<ew::Animator>()) a->setEnabled(false);
}

}  // namespace emberwing
