#pragma once
// An animator: plays transform clips on the parts below its object, with float parameters, a
// playback speed, and cross-fades between clips. It runs on scaled game time, so it stops while
// the time scale is 0, and a switched-off animator holds the pose it has reached.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {

class Animator : public Component {
 public:
  float speed = 1.f;  // playback speed; negative plays backwards
  // When set, playback speed is also multiplied by this float parameter (once it has been set).
  std::string speedParameter;

  // Adds (or replaces) a clip by its name. The first clip added starts playing at once.
  void addClip(std::shared_ptr<const AnimationClip> clip);
  bool hasClip(const std::string& name) const { return clips_.count(name) > 0; }

  // Switches to the clip from its start at once. An unknown name is logged and changes nothing.
  void play(const std::string& clip);
  // Blends from the pose the parts have now to the clip (played from its start) over `seconds`.
  // Cross-fading to the clip already playing changes nothing; an unknown name is logged.
  void crossFade(const std::string& clip, float seconds = 0.3f);

  void setFloat(const std::string& name, float v) { floats_[name] = v; }
  float getFloat(const std::string& name) const;  // unknown → 0

  const std::string& currentClip() const;  // "" when none
  float clipTime() const { return time_; }  // seconds into the current cycle
  // Fraction of the current clip played: within the cycle (0..1) for a loop, clamped at 1 otherwise.
  float normalizedTime() const;
  bool inTransition() const { return fade_.active && fade_.duration > 0.f; }  // a cross-fade is under way

  // Advances playback by `seconds` of clip time (before speed) and poses the parts. update() calls
  // it with the frame's scaled time.
  void advance(float seconds);
  // Finds the parts again (after parts were added or replaced below the object).
  void rebind();

  void update() override;

 private:
  struct Binding {
    Ref<SceneObject> part;  // null: the path names no part (skipped)
    Pose rest;              // the pose before the animator first moved it
  };
  // One part in a cross-fade: where it starts and which clip track (if any) it blends to.
  struct FadePart {
    std::string path;
    Ref<SceneObject> part;
    Pose rest, from;
    unsigned fromChannels;      // channels the previous clip drove: without a new track they go back to rest
    const TransformTrack* to;   // track of the new clip, or null
  };
  struct Fade {
    bool active = false;
    float elapsed = 0.f, duration = 0.f;
    std::vector<FadePart> parts;
  };

  void switchTo(std::shared_ptr<const AnimationClip> clip, float fadeSeconds);
  Binding& bind(const std::string& path);
  float rate() const;
  void step(float dt, std::vector<std::string>& events);
  void applyPose();
  void blendPose(float weight);

  std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> clips_;
  std::shared_ptr<const AnimationClip> current_;
  float time_ = 0.f;
  Fade fade_;
  std::unordered_map<std::string, float> floats_;
  std::unordered_map<std::string, Binding> bindings_;  // by path; null part = missing (skipped)
};

}  // namespace ew
