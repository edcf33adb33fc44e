#pragma once
// The best score of a combat scene, kept across visits: whenever the scene's score passes the
// stored best, the new best is stored at once (a game closed mid-fight keeps it).
//
// Scene configures: game (the scene's score keeper), Key (the preference that holds the best).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace emberwing {

class GameManager;

class BestScore : public ew::Component {
 public:
  ew::Ref<GameManager> game;
  std::string Key;

  int best() const { return best_; }

  void start() override;
  void update() override;

 private:
  int best_ = 0;
};

}  // namespace emberwing
