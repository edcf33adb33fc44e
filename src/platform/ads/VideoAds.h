#pragma once
// The video-ads SDK: initialised once with a game id, then asked whether its default placement is
// ready and told to show it. The result of a show arrives on the network's own thread.
#include <functional>
#include <string>

namespace emberwing::platform::ads {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
const char* nameOf(ShowResult r);  // "Failed", "Skipped", "Finished"

class VideoAds {
 public:
  using ResultCallback = std::function<void(ShowResult)>;
  virtual ~VideoAds() = default;
  virtual bool isInitialized() const = 0;
  virtual void initialize(const std::string& gameId) = 0;
  virtual bool isReady() const = 0;
  virtual void show() = 0;
  virtual void show(ResultCallback resultCallback) = 0;
};

}  // namespace emberwing::platform::ads
