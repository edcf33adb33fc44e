// /healthz against a database that stops taking writes, and boards made under the earlier name
// rules brought up to today's, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "Config.h"
#include "NameMigration.h"
#include "PostgresStore.h"
#include "Rules.h"
#include "ServiceHarness.h"
#include "SqliteStore.h"

namespace scores::test {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

class StoreEdges : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << db_->why();
  }
  bool postgres() const { return GetParam() == Backend::Postgres; }
  // Makes every write to `table` fail the way a full disk fails it, or undoes that.
  void refuseWrites(const std::string& table, bool refuse) {
    const std::string trigger = "refuse_" + table;
    if (!refuse) return db_->exec("DROP TRIGGER " + trigger + (postgres() ? " ON " + table : ""));
    if (postgres()) {
      db_->exec("CREATE OR REPLACE FUNCTION disk_full() RETURNS trigger LANGUAGE plpgsql AS "
                "$$BEGIN RAISE EXCEPTION 'could not extend file: No space left on device'; END$$");
      db_->exec("CREATE TRIGGER " + trigger + " BEFORE INSERT OR UPDATE ON " + table +
                " FOR EACH ROW EXECUTE FUNCTION disk_full()");
    } else {
      db_->exec("CREATE TRIGGER " + trigger + " BEFORE INSERT ON " + table +
                " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
      db_->exec("CREATE TRIGGER " + trigger + "_update BEFORE UPDATE ON " + table +
                " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    }
  }
  void allowWrites(const std::string& table) {
    refuseWrites(table, false);
    if (!postgres()) db_->exec("DROP TRIGGER refuse_" + table + "_update");
  }
  std::unique_ptr<TestDatabase> db_;
};

// Polls /healthz until it answers `status` (20 s at most); the last status seen.
int healthUntil(httplib::Client& c, int status) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  int seen = 0;
  while ((seen = send(c, "GET", "/healthz").status) != status && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return seen;
}

TEST_P(StoreEdges, HealthzReportsADatabaseThatTakesNoWrites) {
  Service svc(db_->setting(), {"--address-rate", "0", "--player-rate", "0", "--register-rate", "0"});
  ASSERT_TRUE(svc.running());
  auto c = svc.client();
  ASSERT_EQ(send(*c, "GET", "/healthz").status, 200);
  Player p = registerPlayer(*c, "Prober");
  ASSERT_TRUE(p.id);

  refuseWrites("health", true);
  EXPECT_EQ(healthUntil(*c, 503), 503) << "reads work, but the write probe fails";
  EXPECT_EQ(send(*c, "GET", "/v1/top").status, 200);
  allowWrites("health");
  EXPECT_EQ(healthUntil(*c, 200), 200) << "writes work again";

  // A post that fails makes the next health check fail too, probe or no probe.
  refuseWrites("posts", true);
  bool seen503 = false;
  for (int k = 0; k < 20 && !seen503; ++k) {
    ASSERT_EQ(postScore(*c, p, 5, "probe-post-" + std::to_string(k)).status, 503);
    seen503 = send(*c, "GET", "/healthz").status == 503;
  }
  EXPECT_TRUE(seen503) << "/healthz stayed 200 right after failed writes";
  allowWrites("posts");
  EXPECT_EQ(postScore(*c, p, 5, "probe-post-ok").status, 200);
  EXPECT_EQ(healthUntil(*c, 200), 200);
}

// The service keeps the token hashes of players it has seen, so that their posts need no read; a
// player removed from the database by hand must still be refused at once, by the write itself.
TEST_P(StoreEdges, APlayerRemovedByHandIsRefusedThoughItsTokenWasKnown) {
  Service svc(db_->setting(), {"--address-rate", "0", "--player-rate", "0", "--register-rate", "0"});
  ASSERT_TRUE(svc.running());
  auto c = svc.client();
  Player p = registerPlayer(*c, "Vanished");
  Player other = registerPlayer(*c, "Stays");
  ASSERT_TRUE(p.id && other.id);
  ASSERT_EQ(postScore(*c, p, 40, "vanish-0001").status, 200);
  Player impostor = p;
  impostor.token = other.token;
  EXPECT_EQ(postScore(*c, impostor, 45, "vanish-0002").status, 401) << "a known player, another's token";

  const std::string id = std::to_string(p.id);
  db_->exec("DELETE FROM posts WHERE player_id = " + id);
  db_->exec("DELETE FROM players WHERE id = " + id);
  for (int k = 0; k < 2; ++k) {  // the write finds it gone, and so does the read after it
    const Reply r = postScore(*c, p, 50, "vanish-000" + std::to_string(3 + k));
    EXPECT_EQ(r.status, 404) << k;
    EXPECT_EQ(r.body["error"], "no such player") << k;
  }
  EXPECT_EQ(send(*c, "PATCH", "/v1/players/" + id, json{{"name", "Back"}}.dump(), p.token).status, 404);
  EXPECT_EQ(postScore(*c, other, 30, "stays-0001").status, 200);
}

TEST_P(StoreEdges, NamesFromEarlierRulesAreNormalisedAndLookAlikesRenamed) {
  const DatabaseTarget t = databaseTarget(db_->setting());
  std::vector<std::int64_t> ids;
  {
    std::unique_ptr<Store> store;
    if (t.postgres) store = std::make_unique<PostgresStore>(t.location, 2);
    else store = std::make_unique<SqliteStore>(t.location);
    // The keys the earlier rules gave: case folded, nothing more.
    const std::pair<const char*, const char*> old[] = {
        {"Alice", "alice"},
        {"Alice\uFE0F", "alice\uFE0F"},                                         // refused today
        {"\uFF22\uFF4F\uFF42", "\uFF42\uFF4F\uFF42"},                           // full-width Bob
        {"ALICE\u034F", "alice\u034F"},                                         // refused today
        {"\u0421\u0410\u0420\u0415", "\u0441\u0430\u0440\u0435"},              // Cyrillic CAPE
        {"Cape", "cape"},                                                       // now a look-alike of it
        {"Rider 3", "rider 3"},
        {"AIice", "aiice"},                                                     // a capital I for the l
    };
    for (const auto& [name, key] : old) {
      const RegisterResult r = store->registerPlayer(name, key, "h");
      ASSERT_EQ(r.status, RegisterStatus::Ok) << name;
      ids.push_back(r.id);
    }
  }
  // Nor had the table the shape key then.
  if (t.postgres) db_->exec("ALTER TABLE players DROP COLUMN name_shape");
  else db_->exec("DROP INDEX players_name_shape; ALTER TABLE players DROP COLUMN name_shape");
  if (t.postgres) PostgresStore(t.location, 1);
  else SqliteStore{t.location};  // opening adds it back, empty
  migrateNames(db_->setting());
  std::unique_ptr<Store> store;
  if (t.postgres) store = std::make_unique<PostgresStore>(t.location, 2);
  else store = std::make_unique<SqliteStore>(t.location);
  auto nameOf = [&](size_t i) { return store->player(ids[i])->name; };
  EXPECT_EQ(nameOf(0), "Alice");
  EXPECT_EQ(nameOf(1), "Rider " + std::to_string(ids[1]));
  EXPECT_EQ(nameOf(2), "Bob");
  EXPECT_EQ(nameOf(3), "Rider " + std::to_string(ids[3]));
  EXPECT_EQ(nameOf(4), "\u0421\u0410\u0420\u0415");
  EXPECT_EQ(nameOf(5), "Rider " + std::to_string(ids[5]));
  EXPECT_EQ(nameOf(6), "Rider 3");
  EXPECT_EQ(nameOf(7), "Rider " + std::to_string(ids[7]));
  EXPECT_EQ(db_->count("SELECT COUNT(DISTINCT name_key) FROM players"), 8);
  EXPECT_EQ(db_->count("SELECT COUNT(DISTINCT name_shape) FROM players"), 8);
  // Today's rules hold from now on, and a second start changes nothing.
  EXPECT_EQ(store->registerPlayer("BOB", rules::nameKey("BOB"), "h").status, RegisterStatus::NameTaken);
  migrateNames(db_->setting());
  EXPECT_EQ(nameOf(2), "Bob");
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM name_rules"), 1);
}

// Ranks come from per-score counts kept beside the board: they must agree with the board's own
// order however the bests move, and a database made before the counts gets them on opening.
TEST_P(StoreEdges, RanksFollowTheBoardAsBestsChange) {
  const DatabaseTarget t = databaseTarget(db_->setting());
  auto open = [&]() -> std::unique_ptr<Store> {
    if (t.postgres) return std::make_unique<PostgresStore>(t.location, 2);
    return std::make_unique<SqliteStore>(t.location);
  };
  auto store = open();
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 24; ++i) ids.push_back(store->registerPlayer("Climber " + std::to_string(i), "climber " + std::to_string(i), "h").id);
  std::mt19937 random(7);
  int post = 0;
  auto postSome = [&](int n) {
    for (int k = 0; k < n; ++k)
      store->postScore(ids[random() % ids.size()], "climb-post-" + std::to_string(++post), int(random() % 12) * 5);
  };
  auto expectRanksMatchTop = [&](const char* when) {
    const std::vector<Entry> top = store->top(100);
    for (const Entry& e : top) {
      const auto s = store->standing(e.playerId, 1);
      ASSERT_TRUE(s) << when;
      EXPECT_EQ(s->self.rank, e.rank) << when << ": player " << e.playerId << " with " << e.score;
    }
  };
  for (int round = 0; round < 3; ++round) {
    postSome(40);  // scores from 0 to 55: many ties, many overtakings
    expectRanksMatchTop("after a round of posts");
  }
  store.reset();
  if (t.postgres) db_->exec("DROP TABLE score_counts, score_count_changes; DROP FUNCTION score_counts_track CASCADE");
  else
    db_->exec("DROP TABLE score_counts; DROP TRIGGER score_counts_update; DROP TRIGGER score_counts_insert; "
              "DROP TRIGGER score_counts_delete");
  store = open();
  expectRanksMatchTop("on a database made before the counts");
  postSome(40);
  expectRanksMatchTop("after posts on it");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreEdges, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& caseInfo) { return std::string(backendName(caseInfo.param)); });

}  // namespace
}  // namespace scores::test
