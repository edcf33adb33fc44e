#pragma once
// A full-screen simulated ad: a dark panel with a caption, an optional countdown and a close
// button. Interstitials get their close button after a short delay; videos have one from the start
// and count down to the moment they count as watched (closing before then is a skip).
//
// It keeps its own time in unscaled seconds, so a paused game does not stop the ad. The close
// button is an ordinary UI button with a fixed name, so input scripts and the autopilot close
// the ad the way a player does.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace ew {
class Button;
class Text;
}  // namespace ew

namespace emberwing::platform::ads {

inline constexpr char kInterstitialCloseButton[] = "AdInterstitialClose";
inline constexpr char kRewardedCloseButton[] = "AdRewardedClose";
inline constexpr char kVideoCloseButton[] = "AdVideoClose";

class SimAdOverlay : public ew::Component {
 public:
  enum class Kind { Interstitial, RewardedVideo, Video };
  struct Setup {
    Kind kind = Kind::Interstitial;
    double closeAfter = 0.0;  // seconds before the close button appears
    double runSeconds = 0.0;  // videos: seconds until watched
    double autoClose = -1.0;  // closes itself this long after it may be closed; below 0 never
    std::function<void()> onWatched;           // the video ran to its end (once)
    std::function<void(bool watched)> onClosed;  // the player closed it (once)
  };

  // Builds the overlay as a child of `layer` (a full-screen canvas object).
  static SimAdOverlay& open(ew::SceneObject& layer, Setup setup);

  void update() override;
  void close();  // what the close button does

  Kind kind() const { return setup_.kind; }
  bool watched() const { return watched_; }
  bool closable() const { return elapsed_ >= setup_.closeAfter; }
  // A player who wants what the ad gives would close it now: an interstitial once it can be
  // closed, a video once it has been watched.
  bool worthClosing() const { return closed_ ? false : setup_.kind == Kind::Interstitial ? closable() : watched_; }
  ew::Button* closeButton() const { return button_; }

 private:
  void refresh();

  Setup setup_;
  double elapsed_ = 0.0;
  bool watched_ = false;
  bool closed_ = false;
  ew::Button* button_ = nullptr;
  ew::Text* countdown_ = nullptr;
};

}  // namespace emberwing::platform::ads
