#pragma once
namespace ew {
class Engine;
}

namespace emberwing {

// Closes the ads on screen the way a player who wants the reward does: an interstitial as soon as
// its close button appears, a video once it has been watched. It presses the ads' close buttons and
// nothing else. Returns true while an ad is on screen (the game beneath cannot be played).
bool closeFinishedAds(ew::Engine& engine);

}  // namespace emberwing
