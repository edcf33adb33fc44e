#pragma once
// The four player dragons as procedural low-poly models: a body part (torso, neck, head with
// snout and horns, tail, legs, back spikes) and two wing parts hinged at the shoulders, with a
// looping wing-beat clip; the neck and the tail hinge on the body and follow the turn. The flight
// model sets the animator's speed to beat the wings faster.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"

namespace ew {
class Animator;
}

namespace emberwing {

// What ends a dragon's tail.
enum class TailTip { Spade, Fin, Club, Barbs };

// Colours and proportions of one dragon. Lengths in world units; the dragon faces +z.
struct DragonLook {
  std::string name;
  ew::Vec3 body, belly, membrane, bone, horn, eye;
  float bodyLength = 3.f, girth = 1.f;
  float neckLength = 2.f, headSize = 1.f, snout = 1.f, hornLength = 1.f;
  float tailLength = 4.5f;
  float wingSpan = 5.f, wingChord = 2.2f;
  int spikes = 7;
  TailTip tailTip = TailTip::Spade;
  float crest = 0.f;  // above 0: a frill behind the skull, this large
  float sweep = 0.f;  // how far the wing's outer points sweep back, in chords at the tip
};

// The body's meshes, each around its own hinge, and where the hinges sit (the tail tip's on the
// tail root, the others on the body).
struct DragonParts {
  ew::MeshPtr body, neck, tail, tailTip;
  ew::Vec3 neckAt{0.f}, tailRootAt{0.f}, tailTipAt{0.f};
};

inline constexpr int kDragonCount = 4;

// Dragon 1 to 4 (other numbers wrap into that range).
const DragonLook& dragonLook(int number);

// Part names below the model object; the wing-beat clip animates the wings by these paths.
inline constexpr char kDragonBodyPart[] = "Body";
// Below the body: the neck (with the head) and the tail's root, the tail's tip below that; they
// turn with the flight (DragonSway). Every part has a child "Outline", its dark rim.
inline constexpr char kDragonNeckPart[] = "Neck";
inline constexpr char kDragonTailPart[] = "Tail";
inline constexpr char kDragonTailTipPart[] = "TailTip";
inline constexpr char kDragonOutline[] = "Outline";
inline constexpr char kDragonWingLeft[] = "WingL";
inline constexpr char kDragonWingRight[] = "WingR";
inline constexpr char kWingBeatClip[] = "WingBeat";

// The looping wing-beat clip: one beat per second at animator speed 1.
std::shared_ptr<const ew::AnimationClip> wingBeatClip();

// Builds dragon `number` as a child "Model" of `parent` (its parts with mesh renderers and an
// animator playing the wing beat) and returns the model object. Meshes are built once and shared.
ew::SceneObject& buildDragonModel(ew::SceneObject& parent, int number);

// The parts of `model` that wear the dragon's skin (body, neck, tail root and tip), for paint.
std::vector<ew::SceneObject*> dragonSkinParts(ew::SceneObject& model);

}  // namespace emberwing
