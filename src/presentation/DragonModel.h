#pragma once
// The four player dragons as procedural low-poly models: a body part (torso, neck, head with
// snout and horns, tail, legs, back spikes) and two wing parts hinged at the shoulders, with a
// looping wing-beat clip. The flight model sets the animator's speed to beat the wings faster.
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/SceneObject.h"

namespace ew {
class Animator;
}

namespace emberwing {

// Colours and proportions of one dragon. Lengths in world units; the dragon faces +z.
struct DragonLook {
  std::string name;
  ew::Vec3 body, belly, membrane, bone, horn, eye;
  float bodyLength = 3.f, girth = 1.f;
  float neckLength = 2.f, headSize = 1.f, snout = 1.f, hornLength = 1.f;
  float tailLength = 4.5f;
  float wingSpan = 5.f, wingChord = 2.2f;
  int spikes = 7;
};

inline constexpr int kDragonCount = 4;

// Dragon 1 to 4 (other numbers wrap into that range).
const DragonLook& dragonLook(int number);

// Part names below the model object; the wing-beat clip animates the wings by these paths.
inline constexpr char kDragonBodyPart[] = "Body";
inline constexpr char kDragonWingLeft[] = "WingL";
inline constexpr char kDragonWingRight[] = "WingR";
inline constexpr char kWingBeatClip[] = "WingBeat";

// The looping wing-beat clip: one beat per second at animator speed 1.
std::shared_ptr<const ew::AnimationClip> wingBeatClip();

// Builds dragon `number` as a child "Model" of `parent` (its parts with mesh renderers and an
// animator playing the wing beat) and returns the model object. Meshes are built once and shared.
ew::SceneObject& buildDragonModel(ew::SceneObject& parent, int number);

}  // namespace emberwing
