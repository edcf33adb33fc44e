#pragma once
// The combat scene's score keeper: the score and the kill count of this visit to the scene (not
// stored), fed by the enemy death handler; the player's death handler ends the game through it.
#include "engine/core/Component.h"

namespace emberwing {

class GameManager : public ew::Component {
 public:
  int Score = 0;
  int Killed = 0;

  void start() override;
  // One more kill worth `score`.
  void AddScore(int score);
  // Switches the scene's combat HUD to its game-over screen; nothing without a HUD.
  void GameOver();
};

}  // namespace emberwing
