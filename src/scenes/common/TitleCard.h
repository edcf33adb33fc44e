#pragma once
// Stand-in screens for scenes that are not built yet: a line of text on a plain background,
// and a component that moves on to another scene after a delay of game time.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace emberwing {

// Loads `target` (by name, at once) `seconds` of game time after it starts; 0 loads on the first frame.
class LoadSceneAfter : public ew::Component {
 public:
  LoadSceneAfter(std::string target, float seconds) : target_(std::move(target)), seconds_(seconds) {}
  void start() override;
  const std::string& target() const { return target_; }

 private:
  void go();
  std::string target_;
  float seconds_;
};

// A camera, a canvas and one centred line of text.
void buildTitleCard(ew::Scene& scene, const std::string& text, float fontSize);

// A stand-in for a screen that is not built yet: says so and passes on to the race at once.
void buildComingSoon(ew::Scene& scene, const std::string& text);

}  // namespace emberwing
