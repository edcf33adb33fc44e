/*
 * Builds the three rival dragons as inactive root objects. Each gets its movement, collision, hit
 * reaction, distance meter and launcher on the root, with the target, the launch point and four
 * alternative models as children. The returned OpponentRefs give the caller the root and the
 * models, so that one look can be switched on later.
 */
#include "scenes/gameplay/Opponents.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/render/BlobShadow.h"
#include "engine/ui/Slider.h"
#include "engine/physics/Collider.h"
#include "platform/path/PathMover.h"
#include "race/DistanceMeasuring.h"
#include "race/enemyfiring.h"
#include "race/RivalNumber.h"
#include "race/oppoenemy.h"
#include "presentation/DragonModel.h"
#include "scenes/gameplay/RaceTemplates.h"
#include "state/Names.h"

namespace emberwing {

namespace {

// Indexed by the opponent's number from 0, so buildOpponent accepts only 0 to 2.
constexpr const char* kTargetTags[3] = {tag::dragon1, tag::dragon2, tag::dragon3};

void addModels(ew::SceneObject& opponent, OpponentRefs& refs) {
  for (int n = 1; n <= 4; ++n) {
    ew::SceneObject& holder = opponent.addChild("Look" + std::to_string(n));
    ew::SceneObject& model = buildDragonModel(holder, n);
    if (auto* anim = model.get<ew::Animator>()) anim->speed = 1.75f;  // a steady racing beat
    holder.setActive(false);
    // The holder is stored, not the model inside it, because the holder is what was deactivated
    // and has to be activated to show that look.
    refs.models[size_t(n - 1)] = &holder;
  }
}

OpponentRefs buildOpponent(ew::Scene& scene, size_t i, ew::Slider* meter) {
  OpponentRefs refs;
  ew::SceneObject& o = scene.create(kOpponentName + std::to_string(i + 1));
  o.setTag(tag::oppo);
  o.add<RivalNumber>().number = int(i) + 1;  // its row on the read-outs: "RIVAL 1".."RIVAL 3"
  auto& mover = o.add<platform::PathMover>();
  mover.maxBank = 35.f;
  auto& sphere = o.add<ew::SphereCollider>();
  sphere.isTrigger = true;
  sphere.radius = kOpponentRadius;
  o.add<ew::BlobShadow>();  // on the floor below, like the player's dragon

  o.addChild("Target").setTag(kTargetTags[i]);
  auto& hit = o.add<oppoenemy>();
  hit.explosionfire = ew::ref(addBurningEffect(o));
  hit.mover = ew::ref(mover);

  auto& meterComp = o.add<DistanceMeasuring>();
  meterComp.Dmeter = ew::ref(meter);

  // The launch point trails the opponent, clear of its own trigger sphere.
  ew::SceneObject& tail = o.addChild("LaunchPoint");
  // With a radius of 6 this is 36 units behind the centre, 30 beyond the sphere's surface.
  tail.transform().setLocalPosition({0.f, 0.f, -(kOpponentRadius + 30.f)});
  auto& launcher = o.add<enemyfiring>();
  launcher.projectile = enemyFireball();
  launcher.point = ew::ref(tail);

  addModels(o, refs);
  o.setActive(false);
  refs.root = &o;
  return refs;
}

}  // namespace

std::array<OpponentRefs, 3> buildOpponents(ew::Scene& scene, const RaceReadouts& readouts) {
  std::array<OpponentRefs, 3> out;
  // The index ties everything together: i = 0 gives "Opponent1", the first target tag and the
  // first read-out bar.
  for (size_t i = 0; i < 3; ++i) out[i] = buildOpponent(scene, i, readouts.opponents[i]);
  return out;
}

}  // namespace emberwing
