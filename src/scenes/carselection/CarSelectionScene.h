#pragma once
// The vehicle picker. Until it is built it says so and passes on to the race at once.
namespace ew {
class Scene;
}

namespace emberwing {

void buildCarSelectionScene(ew::Scene& s);

}  // namespace emberwing
