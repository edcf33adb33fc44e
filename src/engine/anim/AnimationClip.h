#pragma once
// Transform animation data: key poses on tracks that each drive one child part of the animated
// object (a wing, the head), plus named events that fire as playback passes them.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace ew {

struct Keyframe {
  float time;
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  Vec3 scale{1.f};
};

struct TransformTrack {
  std::string path;  // child object path below the animator's object, "Body/WingL"; "" = the object itself
  std::vector<Keyframe> keys;  // in time order
  bool animatePosition = false, animateRotation = true, animateScale = false;
};

// A message sent to the animator's object (SceneObject::sendMessage) when playback passes `time`.
struct AnimationEvent {
  float time;
  std::string message;
};

struct AnimationClip {
  std::string name;
  float length = 1.f;  // seconds
  bool loop = true;    // for a seamless loop make the last key (at `length`) equal the first
  std::vector<TransformTrack> tracks;
  std::vector<AnimationEvent> events;
};

// The local pose of one part.
struct Pose {
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  Vec3 scale{1.f};
};

// The track's pose at `time`: linear between keys (rotations by slerp), held before the first key
// and after the last. A track without keys gives the identity pose.
Pose sampleTrack(const TransformTrack& track, float time);
// Whether every track's keys are in time order.
bool keysInOrder(const AnimationClip& clip);

}  // namespace ew
