/*
 * Builds a menu dragon as a chain of stand, player and model, so turning the stand carries the
 * plinth and the dragon with it. The wing clips are generated in code, added to the model's
 * animator, and named to the component on the player that refers to that model.
 */
#include "scenes/common/MenuDragons.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "presentation/Cameramove.h"
#include "presentation/animationrun.h"
#include "presentation/cobow.h"
#include "presentation/DragonModel.h"
#include "scenes/common/MenuBackdrop.h"

namespace emberwing {

namespace {

// A wing clip: `beats` per `length` seconds between `up` and `down` degrees.
std::shared_ptr<const ew::AnimationClip> wingClip(const char* name, float length, int beats, float mid, float amplitude) {
  auto c = std::make_shared<ew::AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = true;
  ew::TransformTrack left{kDragonWingLeft, {}}, right{kDragonWingRight, {}};
  const int keys = 12 * beats;
  // Runs one past the last interval, so the final key repeats the first angle and the loop closes
  // without a jump. The flap has 24 intervals and 25 keys, swinging from 8 + 42 = 50 degrees down
  // to 8 - 42 = -34.
  for (int i = 0; i <= keys; ++i) {
    const float t = length * float(i) / float(keys);
    const float angle = mid + amplitude * std::cos(float(i) / float(keys) * float(beats) * 6.2831853f);
    right.keys.push_back({t, ew::Vec3(0.f), ew::euler(0.f, 0.f, angle)});
    // The negated angle mirrors the right wing.
    left.keys.push_back({t, ew::Vec3(0.f), ew::euler(0.f, 0.f, -angle)});
  }
  c->tracks = {left, right};
  return c;
}

}  // namespace

MenuDragon buildMenuDragon(ew::Scene& scene, int number, const ew::Vec3& position, float turnPerFrame) {
  MenuDragon d;
  const std::string n = std::to_string(number);
  ew::SceneObject& stand = scene.create("Stand" + n);
  stand.transform().setPosition(position);
  stand.transform().setRotation(ew::euler(0.f, 200.f, 0.f));
  buildPlinth(stand, 3.4f);
  auto& spin = stand.add<Cameramove>();
  spin.Target = ew::ref(stand);
  spin.rotationangle = turnPerFrame;

  ew::SceneObject& player = stand.addChild("Player" + n);
  player.transform().setLocalPosition({0.f, 1.4f, 0.f});
  ew::SceneObject& model = buildDragonModel(player, number);
  auto* anim = model.get<ew::Animator>();
  // Made on the first call and shared by all later dragons, hence the const clips.
  static const auto flap = wingClip(kFlapClip, 1.f, 2, 8.f, 42.f);
  static const auto glide = wingClip(kGlideClip, 3.f, 1, 18.f, 6.f);
  anim->addClip(flap);
  anim->addClip(glide);
  // The wing beat follows the "Speed" parameter, held at 1 on the stands.
  anim->speedParameter = "Speed";
  model.add<cobow>();
  auto& run = player.add<animationrun>();
  // The clips are chosen by name, so these must match the names given to wingClip.
  run.charanim = ew::ref(model);
  run.flybe = kFlapClip;
  run.animz = kGlideClip;
  d.stand = &stand;
  d.player = &player;
  d.model = &model;
  return d;
}

}  // namespace emberwing
