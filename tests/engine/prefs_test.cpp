/*
 * Drives the preference store through real files in each test's fresh folder, from first start to
 * reload, and through corruption, failed saves, sudden death and competing instances. The usual
 * path is to set values in one store, let it save explicitly or on destruction, then open a second
 * store on the same path and compare what it read. A store holds a lock on its file while it
 * lives, so the inner scopes matter: a store opened before the earlier one is gone comes up
 * read-only. Log captures check what the player would be told, and how often.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "prefs_fixture.h"

namespace {

namespace fs = std::filesystem;
using ew::test::entriesOf;
using ew::test::kCorruptText;
using ew::test::PrefStoreTest;
using ew::test::readFile;
using ew::test::writeFile;

// Compared with the store's own log output, so a change of wording there has to be made here too.
constexpr const char* kLockedText = "Another Emberwing is running with this save; this run will not save progress";


// Covers both ways to disk. The explicit save writes 600 and the file is parsed to prove it; the
// 700 set afterwards can reach the second store only through the first one's destructor. The
// values take in both int limits, a stored zero and a key with a space.
TEST_F(PrefStoreTest, ValuesSurviveAcrossInstances) {
  const std::map<std::string, int> values{
      {"totalscore", 600}, {"coins", 0}, {"lowest", INT_MIN}, {"highest", INT_MAX}, {"best lap", -42}};
  {
    ew::PrefStore store(file_);
    for (const auto& [k, v] : values) store.setInt(k, v);
    EXPECT_TRUE(store.save());
    const auto doc = nlohmann::json::parse(readFile(file_));
    EXPECT_EQ(doc["format"], 1);
    EXPECT_EQ(doc["values"]["totalscore"], 600);
    store.setInt("totalscore", 700);  // saved by the destructor
  }
  ew::PrefStore again(file_);
  auto expected = values;
  expected["totalscore"] = 700;
  EXPECT_EQ(again.all(), expected);
  EXPECT_FALSE(again.dirty());
  EXPECT_FALSE(again.readOnly());
  EXPECT_EQ(again.path(), file_);
}

TEST_F(PrefStoreTest, FreshInstallHasNoKeysAndSaysNothing) {
  ew::LogCapture capture;
  ew::PrefStore store(file_);
  EXPECT_TRUE(store.all().empty());
  EXPECT_FALSE(store.hasKey("totalscore"));
  EXPECT_EQ(store.getInt("totalscore"), 0);
  EXPECT_EQ(store.getInt("totalscore", 17), 17);
  EXPECT_FALSE(store.dirty());
  EXPECT_TRUE(capture.lines().empty());
  // True here means nothing is left unsaved, not that a file was written.
  EXPECT_TRUE(store.saveIfDirty());
  EXPECT_FALSE(fs::exists(file_));  // nothing to save, nothing written
}

TEST_F(PrefStoreTest, KeysAreCaseSensitive) {
  {
    ew::PrefStore store(file_);
    store.setInt("Score", 1);
    store.setInt("score", 2);
    EXPECT_FALSE(store.hasKey("SCORE"));
    EXPECT_EQ(store.getInt("SCORE", -1), -1);
  }
  ew::PrefStore store(file_);
  EXPECT_EQ(store.getInt("Score"), 1);
  EXPECT_EQ(store.getInt("score"), 2);
  EXPECT_EQ(store.all().size(), 2u);
}

TEST_F(PrefStoreTest, OnlyRealChangesMakeTheStoreDirty) {
  ew::PrefStore store(file_);
  store.setInt("gems", 0);  // a new key is a change even when it equals the default
  EXPECT_TRUE(store.dirty());
  EXPECT_TRUE(store.saveIfDirty());
  EXPECT_FALSE(store.dirty());

  store.setInt("gems", 0);
  EXPECT_FALSE(store.dirty());
  // Deleting the file makes a needless write visible: if the clean store saved anyway, the file
  // would be back.
  fs::remove(file_);
  EXPECT_TRUE(store.saveIfDirty());
  EXPECT_FALSE(fs::exists(file_)) << "a clean store must not be written";

  store.setInt("gems", 3);
  EXPECT_TRUE(store.dirty());
  EXPECT_TRUE(store.saveIfDirty());
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(nlohmann::json::parse(readFile(file_))["values"]["gems"], 3);
}

// With no path there is nowhere to write, yet save() still reports success, so code using such a
// store sees no failure.
TEST_F(PrefStoreTest, InMemoryStoreNeverTouchesDisk) {
  ew::PrefStore store;
  store.setInt("laps", 3);
  EXPECT_EQ(store.getInt("laps"), 3);
  EXPECT_TRUE(store.dirty());
  EXPECT_TRUE(store.save());
  EXPECT_TRUE(store.saveIfDirty());
  EXPECT_FALSE(store.readOnly());
  EXPECT_TRUE(store.path().empty());
  EXPECT_EQ(store.all(), (std::map<std::string, int>{{"laps", 3}}));
}

// One fault in the file's structure rejects the whole file, even where values could be read: the
// format 2 case holds totalscore 600, but the store answers with the caller's default of -1.
TEST_F(PrefStoreTest, BadFilesAreKeptAsideAndTheStoreStartsFromDefaults) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"garbage", "\x01\x02 not a store at all \xff"},
      {"truncated", R"({"format":1,"values":{"totalscore":600,"co)"},
      {"empty", ""},
      {"top level array", "[1,2,3]"},
      {"values not an object", R"({"format":1,"values":[600]})"},
      {"missing values", R"({"format":1})"},
      {"unknown format", R"({"format":2,"values":{"totalscore":600}})"},
      {"format as a string", R"({"format":"1","values":{"totalscore":600}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path sub = dir_ / c.name;
    fs::create_directories(sub);
    const fs::path file = sub / "prefs.json";
    writeFile(file, c.bytes);
    ew::LogCapture capture;
    {
      ew::PrefStore store(file);
      EXPECT_TRUE(store.all().empty());
      EXPECT_EQ(store.getInt("totalscore", -1), -1);
      EXPECT_EQ(capture.count(kCorruptText), 1u);
      EXPECT_TRUE(capture.contains((sub / "prefs.json.corrupt-1").string()));
      EXPECT_EQ(readFile(sub / "prefs.json.corrupt-1"), c.bytes);
      // The bad file is moved, not copied, so its old name stays free until the next save.
      EXPECT_FALSE(fs::exists(file));
      store.setInt("totalscore", 5);
      EXPECT_TRUE(store.save());
    }
    ew::PrefStore reopened(file);
    EXPECT_EQ(reopened.all(), (std::map<std::string, int>{{"totalscore", 5}}));
    // The capture is still running while the file is reopened, so a count still at 1 shows that
    // the second start found nothing to complain about.
    EXPECT_EQ(capture.count(kCorruptText), 1u);
  }
}

// Both int limits are inclusive, -0 reads as plain 0, and neither the order of the top-level keys
// nor the spaces around the document matter.
TEST_F(PrefStoreTest, EdgeValuesLoadWithoutComplaint) {
  const struct {
    const char* bytes;
    std::map<std::string, int> values;
  } cases[] = {
      {R"({"format":1,"values":{}})", {}},
      {R"({"format":1,"values":{"a":2147483647,"b":-2147483648}})", {{"a", INT_MAX}, {"b", INT_MIN}}},
      {R"( {"values":{"x":-0,"X":7},"format":1} )", {{"x", 0}, {"X", 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    writeFile(file_, c.bytes);
    ew::LogCapture capture;
    ew::PrefStore store(file_);
    EXPECT_EQ(store.all(), c.values);
    EXPECT_TRUE(capture.lines().empty());
  }
}

TEST_F(PrefStoreTest, LaterCorruptionNeverOverwritesAnEarlierCopy) {
  writeFile(file_, "first bad store");
  { ew::PrefStore store(file_); }
  writeFile(file_, "second bad store");
  { ew::PrefStore store(file_); }
  // Copies 1 and 2 exist by now, so this occupies the next number and the third bad store has to
  // land on 4.
  writeFile(dir_ / "prefs.json.corrupt-3", "someone else's copy");
  writeFile(file_, "third bad store");
  { ew::PrefStore store(file_); }
  EXPECT_EQ(readFile(dir_ / "prefs.json.corrupt-1"), "first bad store");
  EXPECT_EQ(readFile(dir_ / "prefs.json.corrupt-2"), "second bad store");
  EXPECT_EQ(readFile(dir_ / "prefs.json.corrupt-3"), "someone else's copy");
  EXPECT_EQ(readFile(dir_ / "prefs.json.corrupt-4"), "third bad store");
}

TEST_F(PrefStoreTest, LeftoverTemporaryFilesAreIgnoredAndRemoved) {
  {
    ew::PrefStore store(file_);
    store.setInt("coins", 12);
  }
  // A well-formed leftover with a tempting value: 12 must still come from the real file, as a
  // temporary file may stem from a save that never finished.
  writeFile(dir_ / "prefs.json.tmp-4242-0", R"({"format":1,"values":{"coins":99999}})");
  writeFile(dir_ / "prefs.json.tmp-4242-1", "half a sto");
  // Shares the folder but not the store's file name, so the clean-up must leave it.
  writeFile(dir_ / "other.json.tmp-1-0", "not ours");
  ew::LogCapture capture;
  ew::PrefStore store(file_);
  EXPECT_EQ(store.getInt("coins"), 12);
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(entriesOf(dir_), (std::vector<std::string>{"other.json.tmp-1-0", "prefs.json", "prefs.json.lock"}));
}

TEST_F(PrefStoreTest, SaveCreatesAMissingDirectory) {
  const fs::path nested = dir_ / "a" / "b" / "prefs.json";
  ew::PrefStore store(nested);
  fs::remove_all(dir_ / "a");  // e.g. the data directory was deleted while the game ran
  store.setInt("coins", 4);
  EXPECT_TRUE(store.save());
  EXPECT_EQ(nlohmann::json::parse(readFile(nested))["values"]["coins"], 4);
}

TEST_F(PrefStoreTest, FailedSaveKeepsValuesAndLogsOnce) {
  // A regular file in the place of a directory makes the save fail even for root, which removing
  // write permission would not.
  writeFile(dir_ / "blocker", "a file where the save directory should be");
  ew::LogCapture capture;
  ew::PrefStore store(dir_ / "blocker" / "prefs.json");
  store.setInt("coins", 8);
  EXPECT_FALSE(store.save());
  EXPECT_FALSE(store.saveIfDirty());
  EXPECT_FALSE(store.save());
  EXPECT_EQ(capture.count("Could not save preferences"), 1u);
  // Staying dirty keeps the change pending, so a later save can still write it.
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.getInt("coins"), 8);
}

// Sets a counter and its negation, saving after each step, until killed.
[[noreturn]] void runCounterWriter(const fs::path& file, pid_t parent) {
  ew::PrefStore store(file);
  // Carries on from the last saved count, which lets the test demand that the counter does not
  // fall from round to round.
  int i = store.getInt("counter");
  // If the test process dies, the child gets a new parent and the loop ends instead of running on
  // as an orphan.
  while (getppid() == parent) {
    ++i;
    store.setInt("counter", i);
    store.setInt("check", -i);
    store.save();
  }
  // Leaves without running the test framework's exit handlers in the forked copy.
  _exit(0);
}

// The counter and its negation are set before each save, so a file holding only half an update
// would break counter == -check. Kills come 0 to 12 ms after the fork; some may land before the
// first save, when both keys read 0 and the check still holds.
TEST_F(PrefStoreTest, StoreSurvivesBeingKilledAtAnyMoment) {
  const unsigned seed = std::random_device{}();
  // Shown on failure so that the same delays can be tried again, though process timing will still
  // differ.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 12000);
  int last = 0;
  for (int round = 0; round < 50; ++round) {
    const pid_t parent = getpid();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) runCounterWriter(file_, parent);
    usleep(static_cast<useconds_t>(delayUs(rng)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Wait until the child is really gone: its lock lasts as long as it does, and the store opened
    // below must be writable.
    ASSERT_EQ(waitpid(child, &status, 0), child);

    // Looks at the raw bytes before a store opens them, since opening would move a broken file
    // aside. The last argument turns parse exceptions off and gives a discarded value instead.
    if (fs::exists(file_)) {
      const auto doc = nlohmann::json::parse(readFile(file_), nullptr, false);
      ASSERT_FALSE(doc.is_discarded()) << "round " << round;
    }
    ew::LogCapture capture;
    ew::PrefStore store(file_);
    ASSERT_FALSE(capture.contains(kCorruptText)) << "round " << round;
    ASSERT_FALSE(store.readOnly());
    const int counter = store.getInt("counter");
    ASSERT_EQ(counter, -store.getInt("check")) << "round " << round;
    // Equal is allowed, because a child killed early may have saved nothing new.
    ASSERT_GE(counter, last) << "round " << round;
    last = counter;
    for (const auto& name : entriesOf(dir_)) ASSERT_EQ(name.find(".tmp-"), std::string::npos) << name;
  }
  EXPECT_GT(last, 0) << "the writer never saved";
}

TEST_F(PrefStoreTest, SecondInstanceInAnotherProcessIsReadOnly) {
  {
    ew::PrefStore store(file_);
    store.setInt("gold", 5);
  }
  const std::string before = readFile(file_);

  // The pipes fix the order: the child reports on one once its store is open, then blocks on the
  // other, holding the lock until the parent has finished its checks.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ew::PrefStore holder(file_);
    char c = holder.readOnly() ? 'r' : 'w';
    (void)!write(ready[1], &c, 1);
    (void)!read(release[0], &c, 1);
    _exit(0);
  }
  char c = 0;
  // Blocks until the child has opened its store; 'w' confirms that it, not this process, holds the
  // lock.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'w');
  {
    ew::LogCapture capture;
    ew::PrefStore second(file_);
    EXPECT_TRUE(second.readOnly());
    EXPECT_EQ(capture.count(kLockedText), 1u);
    EXPECT_EQ(second.getInt("gold"), 5);
    second.setInt("gold", 9);
    // A read-only store still takes changes in memory, so play goes on; only the saving is
    // refused.
    EXPECT_EQ(second.getInt("gold"), 9);
    EXPECT_FALSE(second.save());
    EXPECT_FALSE(second.saveIfDirty());
    EXPECT_EQ(readFile(file_), before);
  }
  EXPECT_EQ(readFile(file_), before);  // nor when it closes
  ASSERT_EQ(write(release[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);

  ew::PrefStore after(file_);  // the lock died with the other process
  EXPECT_FALSE(after.readOnly());
  after.setInt("gold", 10);
  EXPECT_TRUE(after.save());
}

// The lock has to exclude a second store within one process too, which fcntl record locks would
// not do, as they belong to the process. The first store sits in a pointer so that it can be
// closed midway.
TEST_F(PrefStoreTest, SecondInstanceInTheSameProcessIsReadOnlyUntilTheFirstCloses) {
  auto first = std::make_unique<ew::PrefStore>(file_);
  first->setInt("gold", 1);
  ASSERT_TRUE(first->save());
  {
    ew::PrefStore second(file_);
    EXPECT_TRUE(second.readOnly());
    EXPECT_EQ(second.getInt("gold"), 1);
  }
  first.reset();
  ew::PrefStore third(file_);
  EXPECT_FALSE(third.readOnly());
  EXPECT_EQ(third.getInt("gold"), 1);
}

TEST_F(PrefStoreTest, ReadOnlyInstanceLeavesACorruptFileAlone) {
  ew::PrefStore holder(file_);
  writeFile(file_, "broken");  // corrupted behind the holder's back
  ew::LogCapture capture;
  ew::PrefStore second(file_);
  EXPECT_TRUE(second.readOnly());
  EXPECT_EQ(capture.count(kCorruptText), 1u);
  // Moving the file aside is left to the instance that holds the lock; this one may only report
  // the damage.
  EXPECT_EQ(readFile(file_), "broken");
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.corrupt-1"));
}

TEST_F(PrefStoreTest, ConcurrentUseFromThreads) {
  constexpr int kThreads = 8, kSteps = 3000;
  {
    ew::PrefStore store(file_);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&store, t] {
        const std::string own = "racer" + std::to_string(t);
        for (int i = 1; i <= kSteps; ++i) {
          store.setInt(own, i);
          // Only this thread writes its own key, so the value must read back exactly. The shared
          // key is contended, so its value is not checked here.
          EXPECT_EQ(store.getInt(own), i);
          store.setInt("shared", i);
          (void)store.getInt("shared");
          (void)store.hasKey("racer0");
          if (i % 500 == 0) {
            // Each thread gets here 6 times (3000 / 500), while others keep writing. A false
            // return is accepted only if the store still reports unsaved changes.
            EXPECT_TRUE(store.saveIfDirty() || store.dirty());
            EXPECT_GE(store.all().size(), 2u);
          }
        }
      });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(store.getInt("racer" + std::to_string(t)), kSteps);
  }
  ew::PrefStore reopened(file_);
  // Eight racer keys plus the shared one make 9.
  EXPECT_EQ(reopened.all().size(), static_cast<size_t>(kThreads) + 1);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(reopened.getInt("racer" + std::to_string(t)), kSteps);
}

// Sets an environment variable, or unsets it when the value is null, and puts the earlier state
// back on destruction. The old value is copied because setenv may invalidate the pointer getenv
// returned, and the optional keeps "was unset" apart from "was empty". The name is kept as a bare
// pointer, so it must outlive the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// An empty XDG_DATA_HOME counts as unset: both cases fall back to .local/share under HOME.
TEST(PrefStorePaths, FollowTheDataHomeConvention) {
  const struct {
    const char* xdg;
    const char* home;
    fs::path dir;
  } cases[] = {
      {"/data/xdg", "/home/pilot", "/data/xdg/emberwing"},
      {nullptr, "/home/pilot", "/home/pilot/.local/share/emberwing"},
      {"", "/home/pilot", "/home/pilot/.local/share/emberwing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(ew::PrefStore::dataDirectory(), c.dir);
    EXPECT_EQ(ew::PrefStore::defaultPath(), c.dir / "prefs.json");
  }
}

}  // namespace
