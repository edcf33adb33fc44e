#pragma once
// Calls handed to the main thread by other threads (ad networks, the score client). Posting takes a
// lock and never waits on the frame; the main thread runs what was posted at one step of its frame,
// in the order it arrived. A call posted for a component is dropped if that component has ended by
// then, so a worker never reaches into a scene that is gone.
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {

class MainThreadQueue {
 public:
  void post(std::function<void()> fn);
  // `owner` is taken on the main thread (a Ref copies safely across threads); the call runs only if
  // the component still lives when its turn comes.
  void post(Ref<Component> owner, std::function<void()> fn);

  // Main thread only. Runs every call posted before this began; calls posted meanwhile wait for the
  // next run. Returns how many ran.
  size_t run();
  size_t pending() const;

 private:
  struct Call {
    bool owned = false;
    Ref<Component> owner;
    std::function<void()> fn;
  };
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::vector<Call> running_;  // reused between runs (main thread only)
};

}  // namespace ew
