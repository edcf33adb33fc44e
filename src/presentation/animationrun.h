#pragma once
// Two timed cross-fades on a menu dragon: 2 s after it is created (and after each startanim) the
// model's animator fades to flybe, 1.5 s later to animz. Sequences already pending keep running.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace emberwing {

class animationrun : public ew::Component {
 public:
  static constexpr float kFirstDelay = 2.f, kSecondDelay = 1.5f, kFade = 0.3f;
  ew::Ref<ew::SceneObject> charanim;  // the model whose animator is driven
  std::string animz;                  // faded to second
  std::string flybe;                  // faded to first

  void onCreate() override;
  void startanim();
  void se();
  void sec();

 private:
  void fadeTo(const std::string& clip);
};

}  // namespace emberwing
