/*
 * Samples a track by binary search between its keys, which relies on the time order that
 * keysInOrder() checks.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace ew {

Pose sampleTrack(const TransformTrack& track, float time) {
  const auto& k = track.keys;
  if (k.empty()) return {};
  if (time <= k.front().time) return {k.front().position, k.front().rotation, k.front().scale};
  if (time >= k.back().time) return {k.back().position, k.back().rotation, k.back().scale};
  // The early returns guarantee a key on both sides. Keys at 0 and 2 sampled at 0.5 give f = 0.25;
  // of several keys sharing a time, the last one starts the next span.
  const auto next = std::upper_bound(k.begin(), k.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float span = b.time - a.time;
  const float f = span > 0.f ? (time - a.time) / span : 1.f;
  return {lerp(a.position, b.position, f), slerp(a.rotation, b.rotation, f), lerp(a.scale, b.scale, f)};
}

bool keysInOrder(const AnimationClip& clip) {
  for (const auto& t : clip.tracks)
    if (!std::is_sorted(t.keys.begin(), t.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; }))
      return false;
  return true;
}

}  // namespace ew
