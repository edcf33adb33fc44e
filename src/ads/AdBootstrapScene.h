#pragma once
namespace ew {
class Scene;
}

namespace emberwing {

// Adds the start-up scene's ad objects: the ad slot manager and the bootstrap, with this game's ad
// unit ids and video-network game id.
void addAdBootstrap(ew::Scene& scene);

}  // namespace emberwing
