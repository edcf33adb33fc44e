#pragma once
// The start-up scene (build index 0): the title card with the splash, which opens the loading
// screen (build index 1) after 3 s, and the ad bootstrap, which sets the ads up once per run.
namespace ew {
class Scene;
}

namespace emberwing {

void buildStartupScene(ew::Scene& s);

}  // namespace emberwing
