#pragma once
// An event of an ad network: a list of handlers that the network calls when the event happens.
// Networks raise their events on threads of their own, so adding handlers and raising may happen
// on any thread at once. A handler runs on the raising thread: one that touches the game must hand
// the call to the main thread (ew::Engine::post).
#include <functional>
#include <mutex>
#include <vector>

namespace emberwing::platform::ads {

template <class Args>
class AdEvent {
 public:
  using Handler = std::function<void(const Args&)>;

  AdEvent() = default;
  AdEvent(const AdEvent&) = delete;
  AdEvent& operator=(const AdEvent&) = delete;

  void operator+=(Handler h) {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(h));
  }
  // Calls every handler in the order added. The list is copied first, so a handler may add another.
  void raise(const Args& args) const {
    std::vector<Handler> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (const Handler& h : copy)
      if (h) h(args);
  }
  void clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  size_t handlerCount() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Handler> handlers_;
};

}  // namespace emberwing::platform::ads
