#pragma once
#include <chrono>
#include <cstdint>

namespace ew {

// The engine's clock values for the frame in progress.
struct Time {
  float timeScale = 1.f;           // global game-time multiplier; 0 pauses; the last write wins
  float deltaTime = 0.f;           // scaled frame time; the fixed step length inside a fixed step
  float unscaledDeltaTime = 0.f;   // real (or fixed, headless) frame time
  double time = 0.0;               // scaled game time since start
  double unscaledTime = 0.0;
  float fixedDeltaTime = 0.02f;    // length of one fixed step
  int64_t frameCount = 0;          // frames begun so far; the first frame is 1
  bool inFixedStep = false;
};

// Where frame times come from. Nothing else in the engine reads the OS clock.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the previous frame (the first call may return the nominal frame time).
  virtual double nextFrame() = 0;
};

// A fixed frame time: tests and headless runs are deterministic.
class FixedClock : public Clock {
 public:
  explicit FixedClock(double frameSeconds = 1.0 / 60.0) : frame_(frameSeconds) {}
  double nextFrame() override { return frame_; }

 private:
  double frame_;
};

// Wall-clock frame times for the windowed game.
class RealClock : public Clock {
 public:
  double nextFrame() override {
    const auto now = std::chrono::steady_clock::now();
    if (!started_) {
      started_ = true;
      last_ = now;
      return 1.0 / 60.0;
    }
    const double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return dt;
  }

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace ew
