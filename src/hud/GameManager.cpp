/*
 * Totals restart from zero with the component; ending the game only changes the HUD's mode.
 */
#include "hud/GameManager.h"

#include "engine/core/Engine.h"
#include "hud/GameUI.h"

namespace emberwing {

void GameManager::start() {
  Score = 0;
  Killed = 0;
}

void GameManager::AddScore(int score) {
  Score += score;
  Killed += 1;
}

void GameManager::GameOver() {
  if (GameUI* ui = engine().findFirst<GameUI>()) ui->Mode = GameUI::kGameOver;
}

}  // namespace emberwing
