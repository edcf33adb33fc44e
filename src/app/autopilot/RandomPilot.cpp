/*
 * Flies the gameplay scene through a hook that runs with the Input frames. After each scene change
 * it first gets the calibration button clicked, and only then starts to count frames down to the
 * next random set of controls. Every draw comes from the one generator seeded in the constructor,
 * so adding or reordering draws changes the whole run for a given seed.
 */
#include "app/autopilot/RandomPilot.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/HoldButton.h"
#include "platform/touch/TouchControls.h"
#include "scenes/common/GameplayUi.h"
#include "state/Names.h"

namespace emberwing {

RandomPilot::RandomPilot(ew::Engine& engine, uint32_t seed) : engine_(engine), rng_(seed) {
  engine_.addSystem(this);
  if (ew::Input* input = ew::Input::of(engine_)) hook_ = input->addFrameHook([this] { frame(); });
}

RandomPilot::~RandomPilot() {
  if (ew::Input* input = ew::Input::of(engine_); input && hook_ >= 0) input->removeFrameHook(hook_);
  engine_.removeSystem(this);
}

void RandomPilot::frame() {
  ew::Scene* scene = engine_.activeScene();
  if (!scene || scene->name() != scene::GamePlay) return;
  // The scene pointer is only compared, never followed, so it may outlive its scene.
  if (scene_ != scene) {
    scene_ = scene;
    sceneFrames_ = 0;
    calibrated_ = false;
  }
  ++sceneFrames_;
  if (!calibrated_) {
    // The tilt is held at (0, 0, -1) each frame until the click; the button is looked up from the
    // sixth frame of the scene on.
    if (ew::Input* input = ew::Input::of(engine_)) input->setAcceleration({0.f, 0.f, -1.f});
    ew::SceneObject* b = sceneFrames_ > 5 ? engine_.findByName(kCalibrateButton) : nullptr;
    if (b && b->get<ew::Button>()) {
      b->get<ew::Button>()->click();
      calibrated_ = true;
    }
    return;
  }
  if (--framesLeft_ <= 0) pickControls();
}

// Holds a new set of controls for a quarter of a second to three seconds.
void RandomPilot::pickControls() {
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  framesLeft_ = std::uniform_int_distribution<int>(15, 180)(rng_);
  if (ew::Input* input = ew::Input::of(engine_)) {
    const float x = unit(rng_), y = unit(rng_);
    // Completes x and y to a unit vector with z at or below zero: x 0.6 and y 0 give z -0.8.
    // Corner draws such as 0.9 and 0.9 exceed length 1, so z becomes 0.
    const float z = -std::sqrt(std::max(0.f, 1.f - std::min(1.f, x * x + y * y)));
    input->setAcceleration({x, y, z});
  }
  if (auto* touch = platform::TouchControls::of(engine_)) {
    touch->setAxis("Horizontal", unit(rng_));
    touch->setAxis("Vertical", unit(rng_));
  }
  if (ew::SceneObject* o = engine_.findByName(kSpeedUpButton))
    if (auto* speed = o->get<ew::HoldButton>()) {
      if (unit(rng_) > 0.f && !speed->held()) speed->press();
      else if (speed->held()) speed->release();
    }
  // The draw runs from -1 to 1, so about one pick in five tries a boost.
  if (unit(rng_) > 0.6f)
    if (ew::SceneObject* o = engine_.findByName(kBoostButton))
      if (auto* boost = o->get<ew::Button>(); boost && boost->interactable) boost->click();
}

}  // namespace emberwing
