#include "scenes/common/RaceFeel.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "flight/FlightView.h"
#include "presentation/BoostTrail.h"
#include "presentation/CameraGuard.h"
#include "presentation/HitFeedback.h"
#include "presentation/ModelBank.h"
#include "presentation/SpeedView.h"
#include "presentation/WindStreaks.h"
#include "presentation/DragonModel.h"

namespace emberwing {

namespace {

// The chase camera's own tuning. A short, low arm keeps the dragon about a quarter of the screen
// wide in level flight; a high follow gain keeps the camera close behind even at boost speed
// (the camera settles where dt x gap x gain closes the dragon's travel of one step), and a quick
// turn rate keeps it behind the dragon through the turns.
void tuneChase(FlightView& view) {
  view.Offset = {12.f, 0.32f, 15.f};
  view.FollowSpeedMult = 8.f;
  view.TurnSpeedMult = 4.f;
}

ew::Image& addFlash(ew::Scene& scene) {
  ew::SceneObject& o = scene.create(kHitFlash);
  o.add<ew::Canvas>().sortOrder = -1;  // over the race, under the controls
  auto& img = o.add<ew::Image>();
  img.stretch();
  img.color = {1.f, 0.08f, 0.04f, 0.f};
  return img;
}

}  // namespace

void addChaseFeel(ew::Scene& scene, ew::SceneObject& cam) {
  if (auto* view = cam.get<FlightView>()) tuneChase(*view);
  cam.add<CameraGuard>();
  cam.add<SpeedView>();
  cam.add<HitFeedback>().flash = ew::ref(addFlash(scene));
  // Made after the camera's presenters, so the streaks follow the view the guard placed.
  if (auto* c = cam.get<ew::Camera>()) scene.create(kWindStreaks).add<WindStreaks>().view = ew::ref(*c);
}

void addDragonFeel(ew::SceneObject& d, ew::SceneObject& model, int number) {
  // Contrails from the wing tips, clear of the body so they never hide the dragon.
  const DragonLook& look = dragonLook(number);
  for (float side : {-1.f, 1.f}) {
    ew::SceneObject& trail = d.addChild(kBoostTrail);
    trail.transform().setLocalPosition({side * (look.wingSpan * 0.9f + 0.4f * look.girth), 0.3f * look.girth, -0.5f});
    BoostTrail::configure(trail);
  }
  model.add<ModelBank>();
}

}  // namespace emberwing
