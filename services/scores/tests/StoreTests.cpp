// The stores alone, under many threads at once (these run in the ThreadSanitizer pass).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Config.h"
#include "PostgresStore.h"
#include "ServiceHarness.h"
#include "SqliteStore.h"

namespace scores::test {
namespace {

// Each test runs once per backend listed at the end, on a database and store built anew in SetUp.
// store_ is declared after db_, so it is destroyed first and never outlives the database object.
class StoreThreads : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    // The skip returns from SetUp before a store is built, and gtest then leaves out the test
    // body, so no test meets a null store_.
    if (!db_->available()) GTEST_SKIP() << db_->why();
    const DatabaseTarget t = databaseTarget(db_->setting());
    if (t.postgres) store_ = std::make_unique<PostgresStore>(t.location, 4);
    else store_ = std::make_unique<SqliteStore>(t.location);
  }
  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<Store> store_;
};

// Eight threads share one store, and the expected totals hold however they interleave: one winner
// of the shared name, and 8 * 40 = 320 stored posts.
TEST_P(StoreThreads, ConcurrentWritersEachGetTheirOwnAnswer) {
  constexpr int kThreads = 8, kPosts = 40;
  std::vector<std::int64_t> ids(kThreads);
  // Each thread writes only its own element, so no lock is needed. The wins are int because the
  // packed bits of a vector<bool> would make neighbouring threads race.
  std::vector<int> sharedNameWins(kThreads), duplicates(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // i is copied because the loop changes it while the threads run. The rest is captured by
    // reference, which holds because the threads are joined before these locals end.
    threads.emplace_back([&, i] {
      const RegisterResult own = store_->registerPlayer("Rider " + std::to_string(i), "rider " + std::to_string(i), "h");
      ids[size_t(i)] = own.status == RegisterStatus::Ok ? own.id : 0;
      sharedNameWins[size_t(i)] = store_->registerPlayer("Shared", "shared", "h").status == RegisterStatus::Ok;
      for (int k = 1; k <= kPosts; ++k) {
        // Scores rise with k, so each post is the player's new best: k = 3 posts 15 and must
        // report 15. All threads use the same post ids, which must therefore be unique per player
        // only.
        const PostResult r = store_->postScore(ids[size_t(i)], "post-" + std::to_string(k), 5 * k);
        EXPECT_EQ(r.status, PostStatus::Stored);
        EXPECT_EQ(r.best, 5 * k);
        duplicates[size_t(i)] += store_->postScore(ids[size_t(i)], "post-" + std::to_string(k), 5 * k).status ==
                                 PostStatus::Duplicate;
        // The result is ignored; the call is there so that leaderboard reads overlap the other
        // threads' writes.
        store_->top(3);
      }
    });
  }
  for (auto& t : threads) t.join();
  int wins = 0;
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_GT(ids[size_t(i)], 0);
    EXPECT_EQ(duplicates[size_t(i)], kPosts);
    wins += sharedNameWins[size_t(i)];
    const auto p = store_->player(ids[size_t(i)]);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->best, 5 * kPosts);
  }
  EXPECT_EQ(wins, 1);
  // The 320 repeated posts must have added no rows.
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM posts"), kThreads * kPosts);
  // The limit of 100 leaves room for more than the eight riders, so the size check also shows that
  // the player named Shared, who posted nothing, is not listed.
  const std::vector<Entry> top = store_->top(100);
  ASSERT_EQ(top.size(), size_t(kThreads));
  // All eight riders tie at 200, so index 3 has rank 4 only if standing breaks ties in the same
  // order as top and gives tied players separate ranks.
  const auto s = store_->standing(top[3].playerId, 1);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->self.rank, 4);
  ASSERT_EQ(s->above.size(), 1u);
  EXPECT_EQ(s->above[0].playerId, top[2].playerId);
}

// Posts handed in without waiting: each is answered once committed (by then another connection
// sees it), with its own outcome.
TEST_P(StoreThreads, PostsHandedInAreAnsweredOnceCommitted) {
  constexpr int kPlayers = 3, kPosts = 20;
  struct Outcome {
    PostResult result;
    bool failed = false;
    long long seen = -1;  // rows of its post id another connection sees when it is answered
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, Outcome> outcomes;
  auto post = [&](std::int64_t id, const std::string& postId, int score, const std::string& as) {
    // id, postId and as are copied into the callback, since the answer may come after post has
    // returned and its reference arguments are gone.
    store_->postScoreThen(id, postId, score, [&, id, postId, as](const PostResult& r, std::exception_ptr error) {
      // Counted before the lock is taken, so the query holds up no other callback. An answer given
      // before the commit would see 0 rows here.
      const long long seen = db_->count("SELECT COUNT(*) FROM posts WHERE player_id = " + std::to_string(id) +
                                        " AND post_id = '" + postId + "'");
      std::lock_guard lock(mutex);
      outcomes[as] = Outcome{r, error != nullptr, seen};
      changed.notify_all();
    });
  };
  auto waitFor = [&](size_t n) {
    std::unique_lock lock(mutex);
    // The predicate is checked under the lock before any waiting, so answers that came in earlier
    // are not missed. After 30 seconds it returns false if there are still too few.
    return changed.wait_for(lock, std::chrono::seconds(30), [&] { return outcomes.size() >= n; });
  };
  std::vector<std::int64_t> ids;
  for (int i = 0; i < kPlayers; ++i)
    ids.push_back(store_->registerPlayer("Handed " + std::to_string(i), "handed " + std::to_string(i), "h").id);
  // All 60 posts are handed in before the first wait. The score carries the player's index: player
  // 2's fifth post is 10 * 5 + 2 = 52, labelled "2/5".
  for (int k = 1; k <= kPosts; ++k)
    for (int i = 0; i < kPlayers; ++i)
      post(ids[size_t(i)], "post-" + std::to_string(k), 10 * k + i, std::to_string(i) + "/" + std::to_string(k));
  ASSERT_TRUE(waitFor(size_t(kPlayers * kPosts)));
  for (auto& [as, o] : outcomes) {
    EXPECT_FALSE(o.failed) << as;
    EXPECT_EQ(o.result.status, PostStatus::Stored) << as;
    EXPECT_EQ(o.seen, 1) << as << " was answered before another connection could see it";
  }
  // Again: the same post is a duplicate, the same post id with another score a conflict, an
  // unknown player no such player, each answered as itself.
  post(ids[0], "post-3", 30, "again");
  // Player 1 stored post-3 with 31, so 99 under the same id conflicts; player 0's post-3 was 30,
  // so the call above repeats it exactly.
  post(ids[1], "post-3", 99, "other score");
  post(ids[2] + 1000, "post-1", 10, "nobody");
  ASSERT_TRUE(waitFor(size_t(kPlayers * kPosts) + 3));
  EXPECT_EQ(outcomes["again"].result.status, PostStatus::Duplicate);
  // A duplicate reports the player's current best, 200, and not the repeated score of 30.
  EXPECT_EQ(outcomes["again"].result.best, 10 * kPosts);
  EXPECT_EQ(outcomes["other score"].result.status, PostStatus::Conflict);
  EXPECT_EQ(outcomes["nobody"].result.status, PostStatus::NoSuchPlayer);
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM posts"), kPlayers * kPosts);
  for (int i = 0; i < kPlayers; ++i) EXPECT_EQ(store_->player(ids[size_t(i)])->best, 10 * kPosts + i);
}

// The backend's name becomes part of the test's name, so gtest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stores, StoreThreads, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& caseInfo) { return std::string(backendName(caseInfo.param)); });

}  // namespace
}  // namespace scores::test
