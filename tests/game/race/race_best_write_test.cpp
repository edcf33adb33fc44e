// A new best is written off the frame of the finish: a write held up on the best times' worker
// does not hold up the frames, the completed panel says "NEW BEST" in the finish frame, and the
// record lands whole once the write goes on. "Race the ghost" pressed meanwhile races against
// that very record, and a game that ends right after the finish still leaves it whole.
// (Suite names carry "Threads": the ThreadSanitizer pass runs them.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "app/autopilot/Autopilot.h"
#include "game/e2e_harness.h"
#include "game/frames_until.h"
#include "level/LevelManager.h"
#include "presentation/RaceGhost.h"
#include "race/BestKeeper.h"
#include "race/BestTimes.h"
#include "race/GhostPathJob.h"
#include "race/RaceTimer.h"

namespace emberwing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Holds the worker at the write until let go (a minute at most, so that a frame waiting for the
// write fails the test instead of hanging it).
class HeldWrite {
 public:
  HeldWrite() {
    BestKeeper::beforeWrite = [this] {
      std::unique_lock lock(mutex_);
      held_ = true;
      changed_.notify_all();
      changed_.wait_for(lock, 60s, [this] { return letGo_; });
    };
  }
  ~HeldWrite() {
    letGo();
    BestKeeper::beforeWrite = nullptr;
  }
  bool awaitHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 60s, [this] { return held_; });
  }
  bool released() {
    std::lock_guard lock(mutex_);
    return letGo_;
  }
  void letGo() {
    std::lock_guard lock(mutex_);
    letGo_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, letGo_ = false;
};

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ThreadsBestWrite : public test::HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    fs::create_directories(dir);
    store = std::make_unique<ew::PrefStore>(dir / "prefs.json");  // best times live beside it
    engine->setPrefs(store.get());
    extra = std::make_unique<Autopilot>(*engine, Autopilot::Options{});
  }
  void TearDown() override {
    if (engine) HeadlessGame::TearDown();
    store.reset();
    fs::remove_all(dir);
  }
  // Flies level 2 to its finish; the timer then.
  const RaceTimer* raceToTheFinish() {
    openGamePlay(2);
    const RaceTimer* timer = engine->findFirst<RaceTimer>();
    EXPECT_NE(timer, nullptr);
    if (timer) {
      EXPECT_TRUE(runUntil([&] { return timer->times().finished; }, 60 * 200)) << timer->dump().dump();
    }
    return timer;
  }
  template <class Pred>
  bool framesUntil(Pred done) {
    return test::framesUntil(*engine, done, 120s);
  }
  nlohmann::json finishTexts() const { return engine->findFirst<LevelManager>()->dump()["finish"]; }

  fs::path dir = fs::temp_directory_path() / ("emberwing-bestwrite-" + std::to_string(::getpid()));
  fs::path bestFile = BestTimes(dir / BestTimes::kFolderName).fileFor(layoutOfLevel(2), 1);
  std::unique_ptr<ew::PrefStore> store;
};

TEST_F(ThreadsBestWrite, AWriteHeldUpDoesNotHoldUpTheFramesAndTheRecordLandsWholeAfterIt) {
  HeldWrite held;
  const RaceTimer* timer = raceToTheFinish();
  ASSERT_TRUE(timer && timer->times().finished);
  ASSERT_TRUE(held.awaitHeld()) << "the new best was never offered to the worker";
  EXPECT_FALSE(held.released()) << "the finish frame waited for the write";
  EXPECT_TRUE(timer->times().newBest);
  EXPECT_TRUE(timer->times().keeping);
  EXPECT_EQ(finishTexts()["difference"], "NEW BEST") << "the panel's texts are set in the finish frame";
  EXPECT_TRUE(finishTexts()["raceGhost"].get<bool>());
  engine->runFrames(180);  // past the completed panel's coming up: the game goes on meanwhile
  EXPECT_FALSE(fs::exists(bestFile)) << "written while the write was held";
  EXPECT_TRUE(timer->times().keeping);

  held.letGo();
  ASSERT_TRUE(framesUntil([&] { return !timer->times().keeping; })) << "the write never came back";
  EXPECT_TRUE(timer->times().newBest);
  EXPECT_EQ(finishTexts()["difference"], "NEW BEST");
  ASSERT_NE(timer->record(), nullptr);
  EXPECT_EQ(fileText(bestFile), timer->record()->toText()) << "the file is not the race's whole record";
}

// "Race the ghost" while the write is held: the next race reads its best and makes its ghost from
// the record once written, not from an empty slot.
TEST_F(ThreadsBestWrite, RacingTheGhostBeforeTheWriteIsDoneRacesTheRecordWritten) {
  const fs::path savedBinary = GhostPathJob::gameBinary;
  GhostPathJob::gameBinary = EMBERWING_BINARY;
  HeldWrite held;
  const RaceTimer* first = raceToTheFinish();
  ASSERT_TRUE(first && first->times().newBest);
  const RaceRecord kept = *first->record();
  ASSERT_TRUE(held.awaitHeld());
  engine->findFirst<LevelManager>()->GamePlayManage("raceghost");
  engine->runFrames(3);  // the scene is loaded again
  const RaceTimer* next = engine->findFirst<RaceTimer>();
  RaceGhost* ghost = engine->findFirst<RaceGhost>();
  ASSERT_TRUE(next && ghost);
  EXPECT_FALSE(next->times().finished);
  EXPECT_TRUE(ghost->making()) << "the ghost gave up on a best still being written";
  EXPECT_FALSE(next->times().bestMs) << "a best was known before it was written";

  held.letGo();
  ASSERT_TRUE(framesUntil([&] { return !ghost->making(); })) << ghost->dump().dump();
  ASSERT_NE(ghost->path(), nullptr) << ghost->dump().dump();
  EXPECT_EQ(ghost->path()->header, GhostPath::headerFor(kept));
  ASSERT_TRUE(next->times().bestMs);
  EXPECT_EQ(*next->times().bestMs, kept.header.timeMs);
  GhostPathJob::gameBinary = savedBinary;
}

TEST_F(ThreadsBestWrite, AGameEndingRightAfterTheFinishLeavesTheWholeRecord) {
  std::string expected;
  {
    HeldWrite held;
    const RaceTimer* timer = raceToTheFinish();
    ASSERT_TRUE(timer && timer->times().newBest);
    expected = timer->record()->toText();
    ASSERT_TRUE(held.awaitHeld());
    held.letGo();
    HeadlessGame::TearDown();  // the engine ends at once, the record's text not yet made
    engine.reset();
  }
  EXPECT_EQ(fileText(bestFile), expected);
}

}  // namespace
}  // namespace emberwing
