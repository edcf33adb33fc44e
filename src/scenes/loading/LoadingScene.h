#pragma once
// The loading screen (build index 1): an ember turning over the loading bar; the end of its clip
// calls the loader, which opens "MainMenu" in the background.
namespace ew {
class Scene;
}

namespace emberwing {

void buildLoadingScene(ew::Scene& s);

}  // namespace emberwing
