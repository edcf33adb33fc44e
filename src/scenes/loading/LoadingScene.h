#pragma once
// The loading screen (build index 1). Until the main menu exists it passes on to the race at once.
namespace ew {
class Scene;
}

namespace emberwing {

void buildLoadingScene(ew::Scene& s);

}  // namespace emberwing
