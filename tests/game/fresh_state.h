#pragma once
// The class-wide values of a fresh run for as long as a fixture lives. Every game fixture holds one
// as its first member, so the values are fresh before its scene is built and again after it ends.
#include "state/GameState.h"

namespace emberwing::test {

struct FreshState {
  FreshState() { resetGameState(); }
  ~FreshState() { resetGameState(); }
  FreshState(const FreshState&) = delete;
  FreshState& operator=(const FreshState&) = delete;
};

}  // namespace emberwing::test
