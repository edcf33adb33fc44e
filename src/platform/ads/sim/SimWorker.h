#pragma once
// The simulated networks' own thread. Work is scheduled at a time on the networks' clock and runs
// on the worker once the clock has reached it, in time order (ties in the order scheduled), so
// events reach the game from outside its frame loop, as a real SDK's do.
//
// The clock moves only by advanceTo: the app drives it with the engine's unscaled time, a test
// however it likes. waitIdle lets the caller wait (bounded) until everything due has run, so a
// run is the same every time for the same seed.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace emberwing::platform::ads {

class SimWorker {
 public:
  SimWorker();
  ~SimWorker();  // stop()
  SimWorker(const SimWorker&) = delete;
  SimWorker& operator=(const SimWorker&) = delete;

  // Thread-safe. Runs `fn` on the worker `delay` seconds of network time from now. Dropped once stopped.
  void schedule(double delay, std::function<void()> fn);
  void advanceTo(double seconds);  // never moves backwards
  double now() const;
  // True once nothing that is due remains queued or running; false when `timeout` ran out first.
  bool waitIdle(std::chrono::milliseconds timeout);
  size_t queued() const;
  // Finishes the task in progress, drops the rest and joins the thread.
  void stop();

 private:
  struct Task {
    double due;
    uint64_t order;
    std::function<void()> fn;
  };
  bool dueLocked() const;
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the worker: work is due, or stop
  std::condition_variable idle_;  // waitIdle: the worker went idle
  std::vector<Task> tasks_;       // a heap ordered by (due, order)
  uint64_t nextOrder_ = 0;
  double now_ = 0.0;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace emberwing::platform::ads
