#include "platform/kit/FlightStick.h"

#include <algorithm>
#include <cmath>

namespace emberwing::platform {

namespace {

constexpr float kRadToDeg = 57.2957795f;
constexpr float kStepsPerSecond = 50.f;  // the rates are degrees per fixed step
constexpr float kRateGain = 5.f;         // how hard a rate is driven toward the one wanted

// The input that moves a rate toward `wanted` when the rate eases toward input x gain.
float rateInput(float rate, float wanted, float gain) {
  if (gain <= 0.f) return 0.f;
  return (rate + kRateGain * (wanted - rate)) / gain;
}

}  // namespace

Stick stickToward(const ew::Transform& craft, const FlightFeel& feel, const ew::Vec3& target, float turnTime) {
  const ew::Vec3 local = glm::inverse(craft.rotation()) * (target - craft.position());
  const float yawError = std::atan2(local.x, local.z) * kRadToDeg;     // + : target to the right
  const float pitchError = -std::atan2(local.y, local.z) * kRadToDeg;  // + : nose must go down
  const float rollAngle = std::asin(std::clamp(craft.right().y, -1.f, 1.f)) * kRadToDeg;  // + : right wing up

  const float perStep = 1.f / (std::max(turnTime, 0.05f) * kStepsPerSecond);
  const float yawWanted = std::clamp(yawError * perStep, -3.f, 3.f);
  const float pitchWanted = std::clamp(pitchError * perStep, -3.f, 3.f);
  const float rollWanted = std::clamp(-rollAngle * 0.05f, -0.45f, 0.45f);
  Stick s;
  s.tiltX = std::clamp(rateInput(feel.yaw, yawWanted, feel.speedYaw), -kMaxTilt, kMaxTilt);
  s.tiltY = std::clamp(rateInput(feel.pitch, pitchWanted, feel.speedPitch), -kMaxTilt, kMaxTilt);
  s.roll = std::clamp(rateInput(feel.roll, rollWanted, feel.speedRoll), -1.f, 1.f);
  s.mirrorRoll = -s.roll;
  return s;
}

ew::Vec3 tiltAcceleration(const Stick& s) {
  const float flat = std::sqrt(std::max(0.05f, 1.f - s.tiltX * s.tiltX - s.tiltY * s.tiltY));
  return {s.tiltX, s.tiltY, -flat};
}

}  // namespace emberwing::platform
