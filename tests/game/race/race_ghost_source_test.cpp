// Where a race's ghost comes from: the player's best of the layout and dragon, unless another
// screen chose a record file for this level; the choice holds for that level only, until undone.
#include <gtest/gtest.h>

#include "game/fresh_state.h"
#include "race/BestTimes.h"
#include "race/GhostSource.h"
#include "state/GameState.h"

namespace emberwing {
namespace {

TEST(GhostSource, TheOwnBestUnlessAFileWasChosenForThisLevel) {
  test::FreshState fresh;
  const BestTimes own("/tmp/p/best");
  GhostPick pick = ghostRecordFor(22, 3, own);  // level 22 flies layout 7
  EXPECT_TRUE(pick.ownBest);
  EXPECT_EQ(pick.record, own.fileFor(6, 3));

  raceWithGhostFrom(22, "/tmp/world-22.run");
  EXPECT_EQ(gameState.RaceGhost.level, 22);
  pick = ghostRecordFor(22, 3, own);
  EXPECT_FALSE(pick.ownBest);
  EXPECT_EQ(pick.record, "/tmp/world-22.run");
  pick = ghostRecordFor(7, 3, own);  // the same layout, another level: the player's own best
  EXPECT_TRUE(pick.ownBest);
  EXPECT_EQ(pick.record, own.fileFor(6, 3));

  raceWithOwnBest();
  pick = ghostRecordFor(22, 3, own);
  EXPECT_TRUE(pick.ownBest);
  EXPECT_EQ(pick.record, own.fileFor(6, 3));
  EXPECT_TRUE(ghostRecordFor(0, 1, own).record.empty()) << "no level, no ghost";
  EXPECT_TRUE(ghostRecordFor(22, 3, BestTimes({})).record.empty()) << "a store in memory keeps no best runs";
}

}  // namespace
}  // namespace emberwing
