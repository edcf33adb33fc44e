#include "engine/input/Tilt.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace ew {

Vec3 calibratedTilt(const Vec3& neutral, const Vec3& reading) {
  const float len = glm::length(neutral);
  if (len < 1e-6f) return reading;
  const Vec3 down{0.f, 0.f, -1.f};
  const Vec3 n = neutral / len;
  if (glm::dot(n, down) < -0.9999f) return Vec3(reading.x, -reading.y, -reading.z);  // screen down: half turn about x
  return glm::rotation(n, down) * reading;
}

void TiltEmulator::update(float turn, float pitch, float dt) {
  turn = std::clamp(turn, -1.f, 1.f);
  pitch = std::clamp(pitch, -1.f, 1.f);
  dt = std::max(dt, 0.f);
  const float follow = 1.f - std::exp(-settings_.response * dt);
  const float ease = 1.f - std::exp(-settings_.returnResponse * dt);
  // Toward a held input the attitude follows gently; back toward rest it eases quickly and never
  // slower than returnSpeed, so the dragon stops turning soon after the key is let go.
  auto step = [&](float& angle, float target) {
    const float diff = target - angle;
    const bool returning = std::abs(target) < std::abs(angle) && target * angle >= 0.f;
    float move = diff * (returning ? ease : follow);
    if (returning) move = std::copysign(std::min(std::abs(diff), std::max(std::abs(move), settings_.returnSpeed * dt)), diff);
    angle += move;
    if (std::abs(angle - target) < 1e-3f) angle = target;  // settle exactly
  };
  step(roll_, turn * settings_.maxRoll);
  step(pitch_, pitch * settings_.maxPitch);
}

// Tilts are applied in the calibrated frame (the resting attitude turned flat, screen up) so that
// a pure turn reads as pure x and a pure pitch as pure y, then turned back to the resting attitude.
Vec3 TiltEmulator::gravityAt(float rollDeg, float pitchDeg) const {
  const float roll = glm::radians(rollDeg), pitch = glm::radians(pitchDeg);
  const Vec3 flat{std::sin(roll) * std::cos(pitch), std::sin(pitch), -std::cos(roll) * std::cos(pitch)};
  const float lean = glm::radians(settings_.restingPitch);
  // Resting reading: the screen leaned back from upright by `lean`.
  const Vec3 rest{0.f, -std::sin(lean), -std::cos(lean)};
  return glm::inverse(glm::rotation(rest, Vec3(0.f, 0.f, -1.f))) * flat;
}

}  // namespace ew
