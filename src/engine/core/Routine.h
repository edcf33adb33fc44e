#pragma once
// Frame routines: C++20 coroutines owned by a component.
//
//   Routine Blink::flash() {
//     co_await waitFrames(16);    // counts frames, also at time scale 0
//     co_await waitSeconds(2.f);  // counts scaled game time
//   }
//   startRoutine(flash());
//
// The owning component keeps the coroutine frame; when the component, its object or its scene
// ends (or the object is switched off) the routine is destroyed where it is suspended, so code
// after a co_await never runs against a dead owner. The engine resumes routines once per frame.
#include <coroutine>
#include <functional>
#include <utility>

namespace ew {

class Routine {
 public:
  enum class Wait { None, NextFrame, Frames, Seconds, Until };

  struct promise_type {
    Wait wait = Wait::None;
    float secondsLeft = 0.f;
    int framesLeft = 0;
    long long suspendedFrame = 0;
    std::function<bool()> until;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { destroy(); }

  bool valid() const { return bool(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  promise_type& promise() { return handle_.promise(); }
  void resume() { handle_.resume(); }

 private:
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaitables. Each records what the routine waits for; the scheduler decides when to resume.
struct WaitAwaiter {
  Routine::Wait kind;
  float seconds = 0.f;
  std::function<bool()> until;
  int frames = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = kind;
    p.secondsLeft = seconds;
    p.until = std::move(until);
    p.framesLeft = frames;
    p.suspendedFrame = -1;  // stamped by the scheduler
  }
  void await_resume() const noexcept {}
};

// Resumes in the next frame, whatever the time scale.
inline WaitAwaiter nextFrame() { return {Routine::Wait::NextFrame, 0.f, {}}; }
// Resumes `frames` frames later, whatever the time scale; 1 or less means the next frame. For the
// routines that wait a number of frames rather than game time (frames pass while the game is
// paused).
inline WaitAwaiter waitFrames(int frames) {
  return frames > 1 ? WaitAwaiter{Routine::Wait::Frames, 0.f, {}, frames} : nextFrame();
}
// Resumes once `seconds` of scaled game time have passed; 0 means the next frame.
inline WaitAwaiter waitSeconds(float seconds) {
  return seconds > 0.f ? WaitAwaiter{Routine::Wait::Seconds, seconds, {}} : nextFrame();
}
// Resumes in the first later frame in which `condition` holds.
inline WaitAwaiter waitUntil(std::function<bool()> condition) {
  return {Routine::Wait::Until, 0.f, std::move(condition)};
}

}  // namespace ew
