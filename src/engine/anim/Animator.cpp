/*
 * Plays one clip at a time on the parts below its object. A switch records where each affected
 * part stands and starts a fade; each advance() then moves the clock, collects the events passed,
 * writes either the blended or the plain pose, and sends the events last. Parts are found by path
 * and cached together with the rest pose they had when bound, which is where channels return once
 * no clip drives them. Switching writes no pose itself; that waits for the next advance().
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace ew {

namespace {

// Gives currentClip() something to return a reference to while no clip is set.
const std::string kNone;
// Channels of a part's pose, as bits.
constexpr unsigned kPosition = 1, kRotation = 2, kScale = 4;
constexpr int kMaxEventCyclesPerStep = 4;  // a huge time step fires a looping clip's events at most this often

// Works on a copy because the caller's clip is const and may be shared. The stable sort keeps keys
// of equal time in their given order, which matters where a track jumps.
std::shared_ptr<const AnimationClip> sortedCopy(const AnimationClip& clip) {
  auto copy = std::make_shared<AnimationClip>(clip);
  for (auto& t : copy->tracks)
    std::stable_sort(t.keys.begin(), t.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  return copy;
}

// Walks one name at a time: "Body/WingL" looks up "Body", then "WingL" below it. Empty segments
// are skipped, an empty path gives the root itself, and a missing child ends the walk with null.
SceneObject* findPath(SceneObject& root, const std::string& path) {
  SceneObject* at = &root;
  size_t begin = 0;
  while (at && begin < path.size()) {
    const size_t end = std::min(path.find('/', begin), path.size());
    if (end > begin) at = at->findChild(path.substr(begin, end - begin));
    begin = end + 1;
  }
  return at;
}

Pose localPose(const Transform& t) { return {t.localPosition(), t.localRotation(), t.localScale()}; }

// Writes only the channels asked for, and only when they change, so a held pose does not count
// as movement (physics watches transform versions).
void writePose(Transform& t, const Pose& p, unsigned channels) {
  if ((channels & kPosition) && t.localPosition() != p.position) t.setLocalPosition(p.position);
  if ((channels & kRotation) && t.localRotation() != p.rotation) t.setLocalRotation(p.rotation);
  if ((channels & kScale) && t.localScale() != p.scale) t.setLocalScale(p.scale);
}

unsigned channelsOf(const TransformTrack& t) {
  return (t.animatePosition ? kPosition : 0u) | (t.animateRotation ? kRotation : 0u) | (t.animateScale ? kScale : 0u);
}

}  // namespace

// The first clip added starts playing at once. Adding a clip under the name of the current one
// swaps it in and keeps the playback time.
void Animator::addClip(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) return;
  if (!keysInOrder(*clip)) {
    log("Animation clip keys were out of time order and have been sorted");
    clip = sortedCopy(*clip);
  }
  const bool first = clips_.empty();
  clips_[clip->name] = clip;
  if (first) {
    switchTo(clip, 0.f);
  } else if (current_ && current_->name == clip->name) {
    current_ = clip;  // the replaced clip's tracks may be gone: finish any fade at once
    fade_ = {};
  }
}

void Animator::play(const std::string& name) {
  const auto it = clips_.find(name);
  if (it == clips_.end()) {
    log("Animator has no clip of that name");
    return;
  }
  switchTo(it->second, 0.f);
}

void Animator::crossFade(const std::string& name, float seconds) {
  const auto it = clips_.find(name);
  if (it == clips_.end()) {
    log("Animator has no clip of that name");
    return;
  }
  // Fading to the clip already playing does nothing, so this can be called every frame; play()
  // restarts the clip instead.
  if (current_ == it->second) return;
  switchTo(it->second, std::max(seconds, 0.f));
}

float Animator::getFloat(const std::string& name) const {
  const auto it = floats_.find(name);
  return it == floats_.end() ? 0.f : it->second;
}

const std::string& Animator::currentClip() const { return current_ ? current_->name : kNone; }

float Animator::normalizedTime() const {
  if (!current_ || current_->length <= 0.f) return 0.f;
  return std::clamp(time_ / current_->length, 0.f, 1.f);
}

// The next bind() takes the pose a part has at that moment as its rest pose, so a part caught in
// mid-animation keeps that pose as its rest.
void Animator::rebind() {
  bindings_.clear();
  fade_ = {};
}

// A switch is always a fade; play() fades over no time, which still returns the parts that only
// the previous clip drove to their rest pose.
void Animator::switchTo(std::shared_ptr<const AnimationClip> clip, float fadeSeconds) {
  Fade next;
  next.active = true;
  next.duration = fadeSeconds;
  std::unordered_map<std::string, unsigned> fromChannels;
  if (fade_.active) {
    // Interrupting a fade: everything it was blending counts as driven by the previous clip.
    for (const auto& tr : current_->tracks) fromChannels[tr.path] |= channelsOf(tr);
    // Without this, a part on its way back to rest would stop halfway. If only clip A moved the
    // head and C interrupts the fade from A to B, the head's channels carry over and it still
    // reaches rest.
    for (const auto& p : fade_.parts) fromChannels[p.path] |= p.fromChannels;
  } else if (current_) {
    for (const auto& tr : current_->tracks) fromChannels[tr.path] |= channelsOf(tr);
  }
  std::unordered_map<std::string, const TransformTrack*> to;
  for (const auto& tr : clip->tracks) {
    auto [it, added] = to.try_emplace(tr.path, &tr);
    if (!added && it->second->keys.empty()) it->second = &tr;  // a part's first keyed track drives it
  }
  // Parts that only the new clip drives join with no old channels, so they too blend in from where
  // they stand.
  for (const auto& [path, track] : to) fromChannels.try_emplace(path, 0u);
  for (const auto& [path, channels] : fromChannels) {
    Binding& b = bind(path);
    SceneObject* part = b.part.get();
    if (!part) continue;
    const auto t = to.find(path);
    // The start pose is a snapshot taken now; the old clip does not play on during the fade. The
    // track pointer refers into the new clip, which current_ keeps alive.
    next.parts.push_back({path, b.part, b.rest, localPose(part->transform()), channels, t == to.end() ? nullptr : t->second});
  }
  current_ = std::move(clip);
  time_ = 0.f;
  fade_ = std::move(next);
}

// The rest pose is read only when a part is first found or found anew, so later clip switches do
// not replace it with an animated pose.
Animator::Binding& Animator::bind(const std::string& path) {
  auto it = bindings_.find(path);
  if (it != bindings_.end() && it->second.part) return it->second;  // missing parts are looked for again
  Binding b;
  if (SceneObject* part = findPath(object(), path)) {
    b.part = ref(part);
    b.rest = localPose(part->transform());
  }
  return bindings_[path] = b;
}

// A parameter that was never set leaves the plain speed, while getFloat() would report 0 for it.
// Speed 1.5 with a parameter of 2 plays at 3; a parameter set to 0 halts the clip.
float Animator::rate() const {
  if (speedParameter.empty()) return speed;
  const auto it = floats_.find(speedParameter);
  return it == floats_.end() ? speed : speed * it->second;
}

void Animator::update() { advance(time().deltaTime); }

void Animator::advance(float seconds) {
  if (!current_) return;
  std::vector<std::string> events;
  step(seconds * rate(), events);
  if (fade_.active) {
    fade_.elapsed += std::fabs(seconds);  // fades last game seconds, whatever the playback speed
    // A fade of 0.4 seconds is a quarter done after 0.1. Zero duration gives full weight at once,
    // so play() completes in the next advance.
    const float w = fade_.duration > 0.f ? std::min(fade_.elapsed / fade_.duration, 1.f) : 1.f;
    blendPose(w);
    // Cleared only after the full-weight write, since applyPose() does not touch parts that only
    // the old clip drove.
    if (w >= 1.f) fade_ = {};
  } else {
    applyPose();
  }
  // Last: a handler may switch clips or destroy the object.
  for (const auto& e : events) object().sendMessage(e);
}

void Animator::step(float dt, std::vector<std::string>& events) {
  const float len = current_->length;
  const float t0 = time_;
  if (len <= 0.f) {
    time_ = 0.f;
    return;
  }
  // Events count from t0 up to but not including t1, so one lying on the border of two steps waits
  // for the second. With length 2, a step from 1.8 to 2.3 sends an event at 1.9, then one at 0.1
  // seen as 2.1, and leaves the time at 0.3. Backward playback sends none.
  if (current_->loop) {
    const float t1 = t0 + dt;
    if (dt > 0.f) {
      const int lastCycle = std::min(int(std::floor(t1 / len)), kMaxEventCyclesPerStep);
      for (int k = 0; k <= lastCycle; ++k)
        for (const auto& e : current_->events) {
          const float at = e.time + float(k) * len;
          if (at >= t0 && at < t1) events.push_back(e.message);
        }
    }
    time_ = std::fmod(t1, len);
    // fmod keeps the sign, so playing backward to -0.3 in a clip of length 2 becomes 1.7.
    if (time_ < 0.f) time_ += len;
    return;
  }
  // Time stops at the end, where the half-open range would miss an event placed exactly at the
  // length. The second condition sends it on the step that arrives there, and not again while the
  // clip is held.
  const float t1 = std::clamp(t0 + dt, 0.f, len);
  if (dt > 0.f)
    for (const auto& e : current_->events)
      if ((e.time >= t0 && e.time < t1) || (t1 >= len && t0 < len && e.time >= len)) events.push_back(e.message);
  time_ = t1;
}

void Animator::applyPose() {
  for (const auto& tr : current_->tracks) {
    if (tr.keys.empty()) continue;
    SceneObject* part = bind(tr.path).part.get();
    if (!part) continue;
    writePose(part->transform(), sampleTrack(tr, time_), channelsOf(tr));
  }
}

// Channels the new track lacks head for the rest pose: a position of 10 with rest at 0 stands at
// 7.5 when w is 0.25. Channels that neither clip drives are not written, so other code may move
// them.
void Animator::blendPose(float w) {
  for (const auto& p : fade_.parts) {
    SceneObject* part = p.part.get();
    if (!part) continue;
    const bool keyed = p.to && !p.to->keys.empty();
    const unsigned toChannels = keyed ? channelsOf(*p.to) : 0u;
    const Pose sampled = keyed ? sampleTrack(*p.to, time_) : p.rest;
    const Pose target{toChannels & kPosition ? sampled.position : p.rest.position,
                      toChannels & kRotation ? sampled.rotation : p.rest.rotation,
                      toChannels & kScale ? sampled.scale : p.rest.scale};
    const Pose blended{lerp(p.from.position, target.position, w), slerp(p.from.rotation, target.rotation, w),
                       lerp(p.from.scale, target.scale, w)};
    writePose(part->transform(), blended, toChannels | p.fromChannels);
  }
}

}  // namespace ew
