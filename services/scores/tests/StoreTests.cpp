// The stores alone, under many threads at once (these run in the ThreadSanitizer pass).
#include <gtest/gtest.h>

#include <thread>

#include "Config.h"
#include "PostgresStore.h"
#include "ServiceHarness.h"
#include "SqliteStore.h"

namespace scores::test {
namespace {

class StoreThreads : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << db_->why();
    const DatabaseTarget t = databaseTarget(db_->setting());
    if (t.postgres) store_ = std::make_unique<PostgresStore>(t.location, 4);
    else store_ = std::make_unique<SqliteStore>(t.location);
  }
  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<Store> store_;
};

TEST_P(StoreThreads, ConcurrentWritersEachGetTheirOwnAnswer) {
  constexpr int kThreads = 8, kPosts = 40;
  std::vector<std::int64_t> ids(kThreads);
  std::vector<int> sharedNameWins(kThreads), duplicates(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      const RegisterResult own = store_->registerPlayer("Rider " + std::to_string(i), "rider " + std::to_string(i), "h");
      ids[size_t(i)] = own.status == RegisterStatus::Ok ? own.id : 0;
      sharedNameWins[size_t(i)] = store_->registerPlayer("Shared", "shared", "h").status == RegisterStatus::Ok;
      for (int k = 1; k <= kPosts; ++k) {
        const PostResult r = store_->postScore(ids[size_t(i)], "post-" + std::to_string(k), 5 * k);
        EXPECT_EQ(r.status, PostStatus::Stored);
        EXPECT_EQ(r.best, 5 * k);
        duplicates[size_t(i)] += store_->postScore(ids[size_t(i)], "post-" + std::to_string(k), 5 * k).status ==
                                 PostStatus::Duplicate;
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
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM posts"), kThreads * kPosts);
  const std::vector<Entry> top = store_->top(100);
  ASSERT_EQ(top.size(), size_t(kThreads));
  const auto s = store_->standing(top[3].playerId, 1);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->self.rank, 4);
  ASSERT_EQ(s->above.size(), 1u);
  EXPECT_EQ(s->above[0].playerId, top[2].playerId);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreThreads, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& caseInfo) { return std::string(backendName(caseInfo.param)); });

}  // namespace
}  // namespace scores::test
