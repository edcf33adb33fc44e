/*
 * Checks the plain data that scenes share: the global gameState, the preference keys, the scene
 * table and the saturating arithmetic for stored counts. The state tests write fields directly,
 * read them back through dumpGameState() as flat JSON and compare with kInitial. Because gameState
 * is one global object, a test that relies on its contents resets it first, and the ones that
 * change it reset it again at the end. No engine or scene is started here.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/prefs/PrefStore.h"
#include "scenes/SceneList.h"
#include "state/GameState.h"
#include "state/Names.h"
#include "state/Saturating.h"

using namespace emberwing;

namespace {

// Initial values of a fresh run, as the shared-state table gives them.
const nlohmann::json kInitial = {
    {"GuiManager.dragon", 1},
    {"GuiManager.dragonlevel", 0},
    {"LevelManager.next", false},
    {"GameBehaviour.playerhealth", 100},
    {"GameBehaviour.Lcom", false},
    {"GameBehaviour.Lfail", false},
    {"GameBehaviour.hit", false},
    {"FlightSystem.boost", 0},
    {"DistanceMeasuring.distance", 0.0},
    {"racebtnSpeedup.is_Touched", false},
    {"adInitialize.initializeOnce", true},
    {"CarSelectionManager.backToGrid", false},
    {"RaceGhost.level", 0},
    {"RaceGhost.record", ""},
};

}  // namespace

TEST(GameState, ResetGivesTheInitialValuesOfAFreshRun) {
  // The whole objects are compared, so a field that is added to the dump but not to kInitial fails
  // here, and so does the reverse.
  resetGameState();
  EXPECT_EQ(dumpGameState(), kInitial);
}

TEST(GameState, ResetUndoesEveryWrite) {
  // Each value differs from its initial one, which is why initializeOnce is set to false while the
  // other flags are set to true.
  gameState.GuiManager.dragon = 0;
  gameState.GuiManager.dragonlevel = 7;
  gameState.LevelManager.next = true;
  gameState.GameBehaviour.playerhealth = -12;
  gameState.GameBehaviour.Lcom = true;
  gameState.GameBehaviour.Lfail = true;
  gameState.GameBehaviour.hit = true;
  gameState.FlightSystem.boost = 3;
  gameState.DistanceMeasuring.distance = 55.5f;
  gameState.racebtnSpeedup.is_Touched = true;
  gameState.adInitialize.initializeOnce = false;
  gameState.CarSelectionManager.backToGrid = true;
  gameState.RaceGhost.level = 4;
  gameState.RaceGhost.record = "/tmp/world.run";
  const nlohmann::json changed = dumpGameState();
  // Proves that no listed field was left at its initial value. Without this, a field missing from
  // the writes above would let the reset check pass without testing it.
  for (auto& [key, value] : kInitial.items()) EXPECT_NE(changed.at(key), value) << key;
  resetGameState();
  EXPECT_EQ(dumpGameState(), kInitial);
}

TEST(GameState, DumpReflectsTheLiveValues) {
  resetGameState();
  gameState.GameBehaviour.playerhealth = 94;
  gameState.GuiManager.dragonlevel = 16;
  const nlohmann::json d = dumpGameState();
  EXPECT_EQ(d.at("GameBehaviour.playerhealth"), 94);
  EXPECT_EQ(d.at("GuiManager.dragonlevel"), 16);
  resetGameState();
}

TEST(GameState, PreferenceKeysAreDistinctCaseSensitiveStoreKeys) {
  const std::string keys[] = {prefkey::totalscore, prefkey::levels0,   prefkey::Completedscore, prefkey::boost,
                              prefkey::unlock2,    prefkey::unlock3,   prefkey::unlock4,        prefkey::soundMenu,
                              prefkey::soundGrid,  prefkey::rewardd,   prefkey::enemyactivez,   prefkey::carselectednow,
                              prefkey::carselected, prefkey::totalCash};
  ew::PrefStore store;
  // Every key gets its own number, so two keys that collide show up as the earlier one reading
  // back the later one's value. Here soundMenu gets 8 and soundGrid 9: a store that ignored case
  // would return 9 for both.
  for (size_t i = 0; i < std::size(keys); ++i) store.setInt(keys[i], int(i) + 1);
  for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(store.getInt(keys[i]), int(i) + 1) << keys[i];
  EXPECT_EQ(std::string(prefkey::soundMenu), "sound");
  EXPECT_EQ(std::string(prefkey::soundGrid), "Sound");
}

TEST(GameState, SceneTableHasTheStartUpSceneFirstAndUniqueIndices) {
  const auto& table = sceneTable();
  ASSERT_GE(table.size(), 2u);
  EXPECT_EQ(std::string(table[0].name), scene::Startup);
  // The index equals the slot, which makes the indices unique, free of gaps and usable for looking
  // up the table directly.
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].buildIndex, int(i)) << table[i].name;
  EXPECT_EQ(std::string(scene::MainMenu), "MainMenu");
  EXPECT_EQ(std::string(scene::Mainmenu), "Mainmenu");
  EXPECT_EQ(std::string(scene::GamePlay), "GamePlay");
}

TEST(GameState, StoredCountsStopAtTheEndsOfTheirRangeInsteadOfWrapping) {
  // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
  // Multiplying it by -1 would give 2147483648, one past the top, so the product stops at
  // 2147483647. The last two rows stay in range and must come out exact.
  const struct {
    int a, b, sum, product;
  } cases[] = {
      {2147483600, 200, 2147483647, 2147483647},
      {2147483647, 1, 2147483647, 2147483647},
      {-2147483647 - 1, -1, -2147483647 - 1, 2147483647},
      {-2147483000, -1000, -2147483647 - 1, 2147483647},
      {200, 3000, 3200, 600000},
      {-5, 3, -2, -15},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(saturatingMultiply(c.a, c.b), c.product) << c.a << " * " << c.b;
  }
}
