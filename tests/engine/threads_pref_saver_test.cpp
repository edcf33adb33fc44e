// The preference store is written by a thread of its own: a frame asks and goes on, and the file
// always ends with the latest values.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "TestComponents.h"
#include "engine/prefs/PrefSaver.h"
#include "engine/prefs/PrefStore.h"
#include "prefs_fixture.h"

using namespace ew;
using namespace ew::test;

namespace {

// A save that can be held half way, as a slow disk holds it.
struct HeldSave {
  std::mutex mutex;
  std::condition_variable changed;
  bool holding = true, inside = false;
  int runs = 0;
  std::thread::id ranOn;

  void operator()() {
    std::unique_lock lock(mutex);
    ++runs;
    ranOn = std::this_thread::get_id();
    inside = true;
    changed.notify_all();
    changed.wait(lock, [&] { return !holding; });
    inside = false;
  }
  void waitInside() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return inside; });
  }
  void release() {
    std::lock_guard lock(mutex);
    holding = false;
    changed.notify_all();
  }
};

int storedValue(const fs::path& file, const char* key) {
  const auto doc = nlohmann::json::parse(readFile(file), nullptr, false);
  if (doc.is_discarded() || !doc.contains("values") || !doc["values"].contains(key)) return -1;
  return doc["values"][key].get<int>();
}

using ThreadsPrefSaverEngine = PrefStoreTest;

}  // namespace

TEST(ThreadsPrefSaver, RequestsDuringASaveFoldIntoOneMoreAndNoneWaits) {
  HeldSave held;
  PrefSaver saver([&] { held(); });
  saver.request();
  held.waitInside();  // the first save is stuck on the disk
  for (int i = 0; i < 5; ++i) saver.request();  // returns at once each time
  EXPECT_EQ(held.runs, 1);
  held.release();
  saver.flush();
  EXPECT_EQ(held.runs, 2);  // one more for the five asked meanwhile, not five
  EXPECT_NE(held.ranOn, std::this_thread::get_id());
}

TEST(ThreadsPrefSaver, StoppingRunsTheSaveStillAskedFor) {
  HeldSave held;
  held.release();
  {
    PrefSaver saver([&] { held(); });
    saver.request();
  }
  EXPECT_EQ(held.runs, 1);
}

TEST_F(ThreadsPrefSaverEngine, FramesLeaveEveryChangeOnDisk) {
  PrefStore store(file_);
  {
    Engine engine;
    engine.setPrefs(&store);
    for (int coins = 1; coins <= 30; ++coins) {
      store.setInt("coins", coins);
      engine.runFrames(1);
    }
    engine.flushPrefSaves();
    EXPECT_EQ(storedValue(file_, "coins"), 30);
    EXPECT_FALSE(store.dirty());
    store.setInt("coins", 31);
    engine.runFrames(1);
  }  // the engine's end waits for the save under way and writes what is left
  EXPECT_EQ(storedValue(file_, "coins"), 31);
  EXPECT_FALSE(store.dirty());
}
