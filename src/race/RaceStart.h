#pragma once
// The race's part of the level start: the three opponents take the looks of the dragons the
// player is not flying, the paths and speeds of the layout in play, their places at the start
// and their fireball launchers where the layout arms them; the layout's turrets turn toward the
// dragon in play.
//
// Scene configures (the builder fills every field): opponents and their models, and per layout
// the opponents' flights and the turrets.
#include <array>
#include <vector>

#include "course/CourseLayout.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace emberwing {

class LookPlayer;
class PositionAssigner;

class RaceStart : public ew::Component {
 public:
  struct Opponent {
    ew::Ref<ew::SceneObject> root;
    std::array<ew::Ref<ew::SceneObject>, 4> models;  // models[n - 1] looks like dragon n
  };
  struct Layout {
    std::vector<OpponentDef> flights;  // opponent i flies flights[i]; missing ones stay away
    std::vector<ew::Ref<LookPlayer>> turrets;
  };

  std::array<Opponent, 3> opponents;
  std::vector<Layout> layouts;  // index k: layout k
  ew::Ref<PositionAssigner> position;  // reads the opponents' meters, the fastest first

  // Starts the race of layout `k` against the dragon in play, dragon number `playing` (1..4).
  void begin(size_t k, int playing, ew::SceneObject& dragon);

 private:
  void wirePosition(const Layout* layout, ew::SceneObject& dragon);
};

}  // namespace emberwing
