// The verifiers' work queue in the stores alone: several store objects on one database stand for
// several instances, their threads claiming at once (these run in the ThreadSanitizer pass), and
// a lease that runs out passes the run to the next claim while its old holder can settle nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "Config.h"
#include "PostgresStore.h"
#include "ServiceHarness.h"
#include "SqliteStore.h"
#include "Verifiers.h"

namespace scores::test {
namespace {

using namespace std::chrono_literals;

// Runs enter the queue through postRun, are taken under a lease by claimRun, and leave it by
// finishRun, while releaseRun or a lapsed lease makes them claimable again. The fixture gives each
// parameterized test its own TestDatabase, and the tests call the stores directly, with owner
// names standing in for verifiers. The last test hands the same queue to a real Verifiers pool.
class RunQueueThreads : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    // A skip in SetUp also keeps the test body from running, so the bodies use db_ without
    // checking it again.
    if (!db_->available()) GTEST_SKIP() << db_->why();
  }
  // Each call makes a separate store object on the same database, which is how one test gets
  // several instances. The stores are locals of the test body, so they are gone before the fixture
  // drops db_.
  std::unique_ptr<Store> open() {
    const DatabaseTarget t = databaseTarget(db_->setting());
    if (t.postgres) return std::make_unique<PostgresStore>(t.location, 4);
    return std::make_unique<SqliteStore>(t.location);
  }
  // A pending run of `player` on `level` claiming `timeMs`.
  static RunPost run(std::int64_t player, int level, std::int64_t timeMs, const std::string& postId) {
    // Record and hash are built from the post id, so runs with different ids never share a text.
    // The claim test relies on this when it expects "record lease-run-1".
    return RunPost{player, postId, level, 1, 4000, timeMs, "record " + postId, "hash " + postId};
  }
  std::unique_ptr<TestDatabase> db_;
};

TEST_P(RunQueueThreads, InstancesClaimingAtOnceGetEachRunOnce) {
  constexpr int kInstances = 3, kThreadsEach = 3, kPlayers = 6, kRunsEach = 20;
  std::vector<std::unique_ptr<Store>> instances;
  for (int i = 0; i < kInstances; ++i) instances.push_back(open());
  std::vector<std::int64_t> players;
  std::map<std::pair<std::int64_t, int>, std::int64_t> fastest;  // (player, level) -> time
  for (int p = 0; p < kPlayers; ++p) {
    const RegisterResult r = instances[0]->registerPlayer("Rider " + std::to_string(p), {"rider " + std::to_string(p), "r" + std::to_string(p)}, "h");
    ASSERT_EQ(r.status, RegisterStatus::Ok);
    players.push_back(r.id);
    for (int k = 0; k < kRunsEach; ++k) {
      // The 20 runs of a player fall 7, 7 and 6 on levels 1 to 3, so every player has a best on
      // every level.
      const int level = 1 + k % 3;
      // Times are scattered but repeatable, from 60000 to 64999: player 0 gets 60000 for k = 0 and
      // 62919 for k = 1, since 7919 % 5000 = 2919. The fastest run is therefore not simply the
      // first or last one posted.
      const std::int64_t ms = 60000 + (k * 7919 + p * 104729) % 5000;
      const RunPostResult posted = instances[size_t(p % kInstances)]->postRun(run(r.id, level, ms, "run-" + std::to_string(p) + "-" + std::to_string(k)));
      ASSERT_EQ(posted.status, RunPostStatus::Stored);
      auto [at, fresh] = fastest.emplace(std::make_pair(r.id, level), ms);
      // emplace leaves an existing entry alone, so a later run has to lower the time by hand.
      if (!fresh) at->second = std::min(at->second, ms);
    }
  }

  std::mutex mutex;
  std::map<std::int64_t, int> claims;
  int lostFinishes = 0;
  std::vector<std::thread> threads;
  // i and t are captured by value because the loops change them while earlier threads are still
  // running.
  for (int i = 0; i < kInstances; ++i)
    for (int t = 0; t < kThreadsEach; ++t)
      threads.emplace_back([&, i, t] {
        const std::string owner = "instance-" + std::to_string(i) + ":" + std::to_string(t);
        // Everything was posted before the threads started and nothing is released, so a thread
        // can stop at its first empty claim. The 60 s lease leaves ample time to settle before
        // another thread could take the run over.
        while (const std::optional<ClaimedRun> c = instances[size_t(i)]->claimRun(owner, 60)) {
          const bool settled = instances[size_t(i)]->finishRun(c->runId, owner, true, "");
          // The lock covers only the shared tallies. Claiming and finishing stay outside it,
          // otherwise the threads would take turns and the stores would not be tested under
          // contention.
          std::lock_guard lock(mutex);
          ++claims[c->runId];
          lostFinishes += !settled;
        }
      });
  // After the joins no thread touches claims or lostFinishes, so they are read below without the
  // mutex.
  for (std::thread& t : threads) t.join();

  // 6 players with 20 runs each make 120 distinct ids. Together with the count of 1 per id this
  // rules out both missed and doubled runs.
  EXPECT_EQ(claims.size(), size_t(kPlayers * kRunsEach));
  for (const auto& [id, n] : claims) EXPECT_EQ(n, 1) << "run " << id << " was claimed " << n << " times";
  EXPECT_EQ(lostFinishes, 0);
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM runs WHERE state = 'verified'"), kPlayers * kRunsEach);
  for (int level = 1; level <= 3; ++level) {
    const std::vector<LevelEntry> top = instances[0]->levelTop(level, 100);
    ASSERT_EQ(top.size(), size_t(kPlayers));
    for (size_t k = 0; k < top.size(); ++k) {
      EXPECT_EQ(top[k].timeMs, fastest[std::make_pair(top[k].playerId, level)]) << "level " << level;
      if (k > 0) {
        // Two players may have equal times, so the order is checked as not decreasing rather than
        // strictly rising.
        EXPECT_LE(top[k - 1].timeMs, top[k].timeMs);
      }
    }
  }
}

TEST_P(RunQueueThreads, ALeaseThatRunsOutPassesTheRunOnAndItsOldHolderSettlesNothing) {
  auto store = open();
  const RegisterResult p = store->registerPlayer("Wyvern", {"wyvern", "wyvern"}, "h");
  ASSERT_EQ(p.status, RegisterStatus::Ok);
  const std::int64_t id = store->postRun(run(p.id, 4, 61000, "lease-run-1")).runId;

  const std::optional<ClaimedRun> first = store->claimRun("a", 0.3);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->runId, id);
  EXPECT_EQ(first->attempts, 1);
  EXPECT_EQ(first->record, "record lease-run-1");
  EXPECT_FALSE(store->claimRun("b", 0.3)) << "a held lease was claimed";

  std::optional<ClaimedRun> second;
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (!second && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(20ms);
    // The claim itself is the probe: it stays empty while a's lease holds and takes the run once
    // it lapses. The new lease is 30 s so that b still holds the run during the checks that
    // follow.
    second = store->claimRun("b", 30);
  }
  ASSERT_TRUE(second) << "the lease never ran out";
  EXPECT_EQ(second->attempts, 2);
  EXPECT_FALSE(store->renewLease(id, "a", 30));
  EXPECT_FALSE(store->finishRun(id, "a", true, "")) << "the old holder settled a run it no longer holds";
  EXPECT_TRUE(store->renewLease(id, "b", 30));

  // Given back unfinished (the instance stops): claimable at once, the attempt not counted.
  store->releaseRun(id, "b", 0);
  const std::optional<ClaimedRun> third = store->claimRun("c", 30);
  ASSERT_TRUE(third);
  // b's claim had raised the count to 2, the release took it back to 1, and c's claim makes it 2
  // again.
  EXPECT_EQ(third->attempts, 2);
  // The result says whether the caller still held the run, not what the verdict was, so a
  // rejection by the holder also returns true.
  EXPECT_TRUE(store->finishRun(id, "c", false, "the re-run passed its time limit"));
  const std::optional<RunInfo> info = store->run(id);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->state, RunState::Rejected);
  EXPECT_EQ(info->reason, "the re-run passed its time limit");
  EXPECT_FALSE(store->claimRun("d", 30)) << "a settled run was claimed";
  EXPECT_TRUE(store->levelTop(4, 10).empty());
}

// The pool itself, in this process, on SQLite: a run whose verifiers died three times (claimed,
// never settled) is rejected at its next claim without a fourth re-run; the next run is re-run.
TEST(VerifierPool, ARunWhoseVerifiersKeepDyingIsRejectedAndTheNextIsReRun) {
  TestDatabase db(Backend::Sqlite);
  SqliteStore store(databaseTarget(db.setting()).location);
  const RegisterResult p = store.registerPlayer("Drake", {"drake", "drake"}, "h");
  ASSERT_EQ(p.status, RegisterStatus::Ok);
  const std::string text = "emberwing race 1\nbuild honest\ncourse 0123456789abcdef\nlevel 2\ndragon 1\nfps 60\n"
                           "boosts 1\nsteering 100 0 0\nframes 4000\ntime-ms 66000\ninput\n";
  const std::int64_t doomed = store.postRun({p.id, "doomed-run", 2, 1, 4000, 66000, text, "a"}).runId;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    std::optional<ClaimedRun> c;
    for (int i = 0; i < 1500 && !c; ++i) {
      // The first claim succeeds at once; later ones wait for the previous 0.05 s lease to lapse,
      // for up to 1500 tries of 20 ms, about 30 s.
      c = store.claimRun("dead-" + std::to_string(attempt), 0.05);
      if (!c) std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(c);
    EXPECT_EQ(c->attempts, attempt);
  }
  // Posted only after the three claims, so that none of them could pick up this run instead of the
  // doomed one.
  const std::int64_t next = store.postRun({p.id, "next-run", 2, 1, 4000, 66000, text, "b"}).runId;

  VerifierSettings settings;
  settings.threads = 1;
  settings.command = {FAKE_VERIFY};
  Verifiers pool(store, settings);
  pool.start();
  const auto settledState = [&](std::int64_t id) {
    for (int i = 0; i < 1500; ++i) {
      if (const auto r = store.run(id); r && r->state != RunState::Pending) return *r;
      std::this_thread::sleep_for(20ms);
    }
    // After about 30 s the run is returned as it stands, so a stuck run fails the state checks
    // instead of hanging the test.
    return *store.run(id);
  };
  const RunInfo rejected = settledState(doomed), verified = settledState(next);
  pool.stop();
  EXPECT_EQ(rejected.state, RunState::Rejected);
  EXPECT_EQ(rejected.reason, "the re-run never ended: its verifier stopped 3 times");
  EXPECT_EQ(verified.state, RunState::Verified);
  // Asserted rather than expected, because the next line indexes the first entry.
  ASSERT_EQ(store.levelTop(2, 10).size(), 1u);
  EXPECT_EQ(store.levelTop(2, 10)[0].runId, next);
}

INSTANTIATE_TEST_SUITE_P(Stores, RunQueueThreads, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& caseInfo) { return std::string(backendName(caseInfo.param)); });

}  // namespace
}  // namespace scores::test
