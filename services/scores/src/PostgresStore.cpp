#include "PostgresStore.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <chrono>

namespace scores {

namespace {

// Run once per instance start, under an advisory lock so that instances starting together do not
// race to create the same tables.
const char* const kPostgresSchema = R"sql(
SELECT pg_advisory_xact_lock(727100017);
CREATE SEQUENCE IF NOT EXISTS reach_seq;
CREATE TABLE IF NOT EXISTS players (
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  token_hash TEXT NOT NULL,
  best INTEGER,
  reached BIGINT,
  created_at TIMESTAMPTZ NOT NULL DEFAULT now()
);
CREATE TABLE IF NOT EXISTS posts (
  player_id BIGINT NOT NULL REFERENCES players(id),
  post_id TEXT NOT NULL,
  score INTEGER NOT NULL,
  posted_at TIMESTAMPTZ NOT NULL DEFAULT now(),
  PRIMARY KEY (player_id, post_id)
);
CREATE INDEX IF NOT EXISTS players_board ON players (best DESC, reached ASC) WHERE best IS NOT NULL;
CREATE TABLE IF NOT EXISTS health (id INTEGER PRIMARY KEY, checked_at TIMESTAMPTZ NOT NULL);
ALTER TABLE players ADD COLUMN IF NOT EXISTS name_shape TEXT;
CREATE UNIQUE INDEX IF NOT EXISTS players_name_shape ON players (name_shape);
CREATE TABLE IF NOT EXISTS runs (
  id BIGSERIAL PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players(id),
  post_id TEXT NOT NULL,
  level INTEGER NOT NULL,
  dragon INTEGER NOT NULL,
  frames BIGINT NOT NULL,
  time_ms BIGINT NOT NULL,
  record TEXT NOT NULL,
  record_hash TEXT NOT NULL,
  state TEXT NOT NULL DEFAULT 'pending',
  reason TEXT,
  lease_owner TEXT,
  lease_until TIMESTAMPTZ,
  attempts INTEGER NOT NULL DEFAULT 0,
  posted_at TIMESTAMPTZ NOT NULL DEFAULT now(),
  UNIQUE (player_id, post_id)
);
CREATE INDEX IF NOT EXISTS runs_pending ON runs (id) WHERE state = 'pending';
CREATE TABLE IF NOT EXISTS level_bests (
  level INTEGER NOT NULL,
  player_id BIGINT NOT NULL REFERENCES players(id),
  run_id BIGINT NOT NULL REFERENCES runs(id),
  time_ms BIGINT NOT NULL,
  frames BIGINT NOT NULL,
  dragon INTEGER NOT NULL,
  PRIMARY KEY (level, player_id)
);
CREATE INDEX IF NOT EXISTS level_bests_board ON level_bests (level, time_ms, frames, run_id);
)sql";

// How many players hold each best score, so a rank is a sum over at most 3,001 rows rather than
// a count over the whole board. A change of best only appends to score_count_changes (rows no
// two writers ever fight over, so posts from many instances never wait on each other or
// deadlock); the changes are folded into score_counts now and then, and a rank adds the few
// not folded yet. Made (and filled from the board) once, when a database does not have it yet.
const char* const kPostgresRankCounts = R"sql(
CREATE TABLE score_counts (score INTEGER PRIMARY KEY, players BIGINT NOT NULL);
CREATE TABLE score_count_changes (score INTEGER NOT NULL, change INTEGER NOT NULL);
CREATE INDEX score_count_changes_score ON score_count_changes (score);
INSERT INTO score_counts SELECT best, COUNT(*) FROM players WHERE best IS NOT NULL GROUP BY best;
CREATE FUNCTION score_counts_track() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP <> 'INSERT' AND OLD.best IS NOT NULL THEN
    INSERT INTO score_count_changes VALUES (OLD.best, -1);
  END IF;
  IF TG_OP <> 'DELETE' AND NEW.best IS NOT NULL THEN
    INSERT INTO score_count_changes VALUES (NEW.best, 1);
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER score_counts_track AFTER INSERT OR DELETE OR UPDATE OF best ON players
  FOR EACH ROW EXECUTE FUNCTION score_counts_track();
)sql";

const char* const kFoldRankChanges = R"sql(
WITH moved AS (DELETE FROM score_count_changes RETURNING score, change)
INSERT INTO score_counts (score, players) SELECT score, SUM(change) FROM moved GROUP BY score
ON CONFLICT (score) DO UPDATE SET players = score_counts.players + EXCLUDED.players
)sql";

constexpr auto kFoldInterval = std::chrono::seconds(1);

// Prepared statements belong to one server session, so connect() prepares the whole table again on
// every new connection.
struct Prepared {
  const char* name;
  const char* sql;
};

const Prepared kStatements[] = {
    {"player", "SELECT id, name, token_hash, best, reached FROM players WHERE id = $1"},
    {"insert_player",
     "INSERT INTO players (name, name_key, token_hash, name_shape) VALUES ($1, $2, $3, $4) RETURNING id"},
    {"rename", "UPDATE players SET name = $2, name_key = $3, name_shape = $4 WHERE id = $1"},
    // A whole post in one round trip: lock the player, look for the post id, store the post when it
    // is new and raise the best when it is higher. The row lock orders posts of one player across
    // writers and instances.
    {"post",
     "WITH p AS (SELECT best FROM players WHERE id = $1 FOR UPDATE), "
     "e AS (SELECT score FROM posts WHERE player_id = $1 AND post_id = $2), "
     "ins AS (INSERT INTO posts (player_id, post_id, score) SELECT $1, $2, $3 FROM p "
     "WHERE NOT EXISTS (SELECT 1 FROM e) RETURNING 1), "
     "up AS (UPDATE players SET best = $3, reached = nextval('reach_seq') WHERE id = $1 "
     "AND EXISTS (SELECT 1 FROM p) AND NOT EXISTS (SELECT 1 FROM e) AND (best IS NULL OR best < $3) RETURNING 1) "
     "SELECT EXISTS (SELECT 1 FROM p), (SELECT best FROM p), (SELECT score FROM e), EXISTS (SELECT 1 FROM up)"},
    {"top", "SELECT id, name, best FROM players WHERE best IS NOT NULL ORDER BY best DESC, reached ASC LIMIT $1"},
    {"ahead_count",
     "SELECT (SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE score > $1) + "
     "(SELECT COALESCE(SUM(change), 0) FROM score_count_changes WHERE score > $1) + "
     "(SELECT COUNT(*) FROM players WHERE best = $1 AND reached < $2)"},
    // The neighbours as two index ranges each (the tied ones, then the rest): one condition
    // with an OR would have the planner walk the board from its far end.
    {"above",
     "SELECT id, name, best FROM ("
     "(SELECT id, name, best, reached FROM players WHERE best = $1 AND reached < $2 ORDER BY reached DESC LIMIT $3) "
     "UNION ALL (SELECT id, name, best, reached FROM players WHERE best > $1 AND best IS NOT NULL "
     "ORDER BY best ASC, reached DESC LIMIT $3)) AS near ORDER BY best ASC, reached DESC LIMIT $3"},
    {"below",
     "SELECT id, name, best FROM ("
     "(SELECT id, name, best, reached FROM players WHERE best = $1 AND reached > $2 ORDER BY reached ASC LIMIT $3) "
     "UNION ALL (SELECT id, name, best, reached FROM players WHERE best < $1 AND best IS NOT NULL "
     "ORDER BY best DESC, reached ASC LIMIT $3)) AS near ORDER BY best DESC, reached ASC LIMIT $3"},
    // Runs and the level boards. Lease times are the database's clock, the one every instance
    // shares.
    {"run_by_post", "SELECT id, record_hash, state FROM runs WHERE player_id = $1 AND post_id = $2"},
    {"insert_run",
     "INSERT INTO runs (player_id, post_id, level, dragon, frames, time_ms, record, record_hash) "
     "SELECT $1, $2, $3, $4, $5, $6, $7, $8 WHERE EXISTS (SELECT 1 FROM players WHERE id = $1) "
     "ON CONFLICT (player_id, post_id) DO NOTHING RETURNING id"},
    {"run", "SELECT id, player_id, state, level, dragon, frames, time_ms, COALESCE(reason, '') FROM runs WHERE id = $1"},
    {"level_top",
     "SELECT b.player_id, p.name, b.time_ms, b.frames, b.dragon, b.run_id, b.level FROM level_bests b "
     "JOIN players p ON p.id = b.player_id WHERE b.level = $1 ORDER BY b.time_ms, b.frames, b.run_id LIMIT $2"},
    {"level_best",
     "SELECT b.player_id, p.name, b.time_ms, b.frames, b.dragon, b.run_id, b.level FROM level_bests b "
     "JOIN players p ON p.id = b.player_id WHERE b.level = $1 AND b.player_id = $2"},
    {"level_ahead", "SELECT COUNT(*) FROM level_bests WHERE level = $1 AND (time_ms, frames, run_id) < ($2, $3, $4)"},
    {"level_record",
     "SELECT r.record FROM level_bests b JOIN runs r ON r.id = b.run_id WHERE b.level = $1 "
     "ORDER BY b.time_ms, b.frames, b.run_id LIMIT 1"},
    // The distinct levels walked by the index (a seek per level), then each level's first place.
    {"level_leaders",
     "WITH RECURSIVE lv(level) AS (SELECT MIN(level) FROM level_bests UNION ALL "
     "SELECT (SELECT MIN(x.level) FROM level_bests x WHERE x.level > lv.level) FROM lv WHERE lv.level IS NOT NULL) "
     "SELECT b.player_id, p.name, b.time_ms, b.frames, b.dragon, b.run_id, b.level FROM lv "
     "JOIN level_bests b ON b.level = lv.level AND b.run_id = (SELECT y.run_id FROM level_bests y "
     "WHERE y.level = lv.level ORDER BY y.time_ms, y.frames, y.run_id LIMIT 1) "
     "JOIN players p ON p.id = b.player_id ORDER BY b.level LIMIT $1"},
    // One statement takes the oldest pending run whose lease is free or ran out; SKIP LOCKED
    // lets instances claiming at the same moment pass each other's row instead of waiting on it,
    // and the row's lease is checked again on its newest version, so no two claims get one run.
    {"claim_run",
     "UPDATE runs SET lease_owner = $1, lease_until = clock_timestamp() + $2 * interval '1 millisecond', "
     "attempts = attempts + 1 WHERE id = (SELECT id FROM runs WHERE state = 'pending' "
     "AND (lease_until IS NULL OR lease_until <= clock_timestamp()) ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) "
     "RETURNING id, record, frames, time_ms, attempts"},
    {"renew_lease",
     "UPDATE runs SET lease_until = clock_timestamp() + $3 * interval '1 millisecond' "
     "WHERE id = $1 AND lease_owner = $2 AND state = 'pending'"},
    {"finish_run",
     "UPDATE runs SET state = $3, reason = NULLIF($4, ''), lease_owner = NULL, lease_until = NULL "
     "WHERE id = $1 AND lease_owner = $2 AND state = 'pending'"},
    {"release_run",
     "UPDATE runs SET lease_until = clock_timestamp() + $3 * interval '1 millisecond', "
     "attempts = GREATEST(attempts - 1, 0) WHERE id = $1 AND lease_owner = $2 AND state = 'pending'"},
    // A verified run becomes the player's best on its level when it is faster (then fewer
    // frames, then earlier) than the best so far; the row's lock orders two verifiers of one player.
    {"raise_level_best",
     "INSERT INTO level_bests (level, player_id, run_id, time_ms, frames, dragon) "
     "SELECT level, player_id, id, time_ms, frames, dragon FROM runs WHERE id = $1 "
     "ON CONFLICT (level, player_id) DO UPDATE SET run_id = EXCLUDED.run_id, time_ms = EXCLUDED.time_ms, "
     "frames = EXCLUDED.frames, dragon = EXCLUDED.dragon "
     "WHERE (EXCLUDED.time_ms, EXCLUDED.frames, EXCLUDED.run_id) < "
     "(level_bests.time_ms, level_bests.frames, level_bests.run_id)"},
    // Only the record of a player's best run on a level is kept once its runs are settled.
    {"prune_records",
     "UPDATE runs SET record = '' WHERE player_id = (SELECT player_id FROM runs WHERE id = $1) "
     "AND level = (SELECT level FROM runs WHERE id = $1) AND state <> 'pending' AND record <> '' "
     "AND id NOT IN (SELECT run_id FROM level_bests b WHERE b.level = runs.level AND b.player_id = runs.player_id)"},
};

LevelEntry levelEntry(const pqxx::row& row) {
  LevelEntry e;
  e.playerId = row[0].as<std::int64_t>();
  e.name = row[1].as<std::string>();
  e.timeMs = row[2].as<std::int64_t>();
  e.frames = row[3].as<std::int64_t>();
  e.dragon = row[4].as<int>();
  e.runId = row[5].as<std::int64_t>();
  e.level = row[6].as<int>();
  return e;
}

// Leaves every rank at 0, because the rows alone don't tell it; the caller numbers them.
std::vector<Entry> entries(const pqxx::result& r) {
  std::vector<Entry> out;
  out.reserve(r.size());
  for (const auto& row : r)
    out.push_back(Entry{0, row[0].as<std::int64_t>(), row[1].as<std::string>(), row[2].as<int>()});
  return out;
}

// One post inside the caller's transaction.
PostResult postIn(pqxx::transaction_base& tx, std::int64_t id, const std::string& postId, int score) {
  const pqxx::row row = tx.exec_prepared("post", id, postId, score)[0];
  if (!row[0].as<bool>()) return PostResult{PostStatus::NoSuchPlayer, 0, false};
  std::optional<int> best;
  if (!row[1].is_null()) best = row[1].as<int>();
  if (!row[2].is_null()) {
    const bool same = row[2].as<int>() == score;
    return PostResult{same ? PostStatus::Duplicate : PostStatus::Conflict, best.value_or(0), false};
  }
  const bool improved = row[3].as<bool>();
  return PostResult{PostStatus::Stored, improved ? score : best.value_or(score), improved};
}

// How many of an instance's connections write the posts: half, one to eight. The database
// flushes the commits of writers that commit at the same time at once, and when its flushes are
// quick the round trips of the statements set the pace, so several writers with smaller batches do
// better than a few with large ones.
int writerCount(int connections) { return std::clamp(connections / 2, 1, 8); }

}  // namespace

class PostgresStore::Connection : public pqxx::connection {
 public:
  using pqxx::connection::connection;
};

// A connection taken from the pool for one call; given back on success, dropped on failure (it
// may be broken), and the slot is reconnected by the next call.
class PostgresStore::Lease {
 public:
  explicit Lease(PostgresStore& s) : store_(s) {
    std::unique_lock lock(s.mutex_);
    // Waits without a time limit until a slot is free. A call made while this thread already holds
    // a lease needs a second slot, so with a pool of one it would wait forever.
    s.freed_.wait(lock, [&] { return s.free_ > 0; });
    --s.free_;
    if (!s.idle_.empty()) {
      conn_ = std::move(s.idle_.back());
      s.idle_.pop_back();
    }
    // Connecting can be slow, so it happens outside the mutex. The slot is already counted as
    // taken, which keeps the pool within its size.
    lock.unlock();
    if (!conn_) {
      try {
        conn_ = s.connect();
      } catch (...) {
        // A destructor doesn't run when its constructor throws, so the slot has to be returned
        // here or the pool would shrink by one with each failed connect.
        giveBack(false);
        throw;
      }
    }
  }
  ~Lease() { giveBack(keep_); }
  pqxx::connection& operator*() { return *conn_; }
  void keep() { keep_ = true; }

 private:
  void giveBack(bool keep) {
    std::lock_guard lock(store_.mutex_);
    // Without `keep` the connection is closed but its slot still becomes free. free_ can therefore
    // exceed idle_.size(), and a later lease that finds idle_ empty connects anew.
    if (keep && conn_) store_.idle_.push_back(std::move(conn_));
    conn_.reset();
    ++store_.free_;
    store_.freed_.notify_one();
  }
  PostgresStore& store_;
  std::unique_ptr<Connection> conn_;
  bool keep_ = false;
};

std::unique_ptr<PostgresStore::Connection> PostgresStore::connect() {
  try {
    auto c = std::make_unique<Connection>(url_);
    for (const Prepared& p : kStatements) c->prepare(p.name, p.sql);
    return c;
  } catch (const std::exception& e) {
    throw StoreError(std::string("cannot connect to PostgreSQL: ") + e.what());
  }
}

// Runs `fn(connection)`; database faults become StoreError (the service answers 503).
template <class Fn>
auto PostgresStore::withConnection(Fn&& fn) {
  Lease lease(*this);
  try {
    auto result = fn(*lease);
    // Reached only when `fn` returned normally. Any exception that leaves `fn` skips it, and the
    // lease then drops the connection.
    lease.keep();
    return result;
  } catch (const StoreError&) {
    throw;
  } catch (const std::exception& e) {
    throw StoreError(e.what());
  }
}

PostgresStore::PostgresStore(const std::string& url, int connections)
    : url_(url), free_(std::max(1, connections - writerCount(connections))) {
  withConnection([&](pqxx::connection& c) {
    pqxx::work tx(c);
    tx.exec(kPostgresSchema);
    if (tx.exec("SELECT to_regclass('score_counts') IS NULL")[0][0].as<bool>()) tx.exec(kPostgresRankCounts);
    tx.commit();
    return 0;
  });
  writers_.resize(size_t(writerCount(connections)));
  writes_ = std::make_unique<Writes>(writerCount(connections),
                                     [this](Writes::Batch& batch, int writer) { commitBatch(batch, writer); });
}

bool PostgresStore::foldDue() {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  if (now - lastFold_ < kFoldInterval) return false;
  lastFold_ = now;
  return true;
}

namespace {

// By one instance at a time; a fold that fails (or finds another under way) leaves the changes
// for the next.
void foldRankChanges(pqxx::connection& c) {
  try {
    pqxx::work tx(c);
    if (!tx.exec("SELECT pg_try_advisory_xact_lock(727100019)")[0][0].as<bool>()) return;
    tx.exec(kFoldRankChanges);
    tx.commit();
  } catch (const pqxx::broken_connection&) {
    throw;
  } catch (const std::exception&) {
  }
}

}  // namespace

PostgresStore::~PostgresStore() = default;

// One transaction for the batch. A statement that fails aborts the whole transaction in
// PostgreSQL, so then every post of the batch is tried again in a transaction of its own and only
// the one at fault gets the error. A lost connection (the commit may or may not have happened)
// fails them all: the clients post again under the same post ids, which stores each once.
void PostgresStore::commitBatch(Writes::Batch& batch, int writer) {
  std::stable_sort(batch.begin(), batch.end(), [](const Writes::Job* a, const Writes::Job* b) { return a->key < b->key; });
  std::exception_ptr failure;
  try {
    auto& conn = writers_[size_t(writer)];
    if (!conn) conn = connect();
    pqxx::work tx(*conn);
    for (Writes::Job* j : batch) (*j->run)(tx);
    tx.commit();
    return;
  } catch (const pqxx::sql_error& e) {
    if (batch.size() > 1) return commitEachAlone(batch, writer);
    failure = std::make_exception_ptr(StoreError(e.what()));
  } catch (const std::exception& e) {
    writers_[size_t(writer)].reset();  // it may be broken; the next batch connects again
    failure = std::make_exception_ptr(StoreError(e.what()));
  }
  for (Writes::Job* j : batch) j->error = failure;
}

void PostgresStore::commitEachAlone(Writes::Batch& batch, int writer) {
  for (Writes::Job* j : batch) {
    try {
      auto& conn = writers_[size_t(writer)];
      if (!conn) conn = connect();
      pqxx::work tx(*conn);
      (*j->run)(tx);
      tx.commit();
    } catch (const pqxx::sql_error& e) {
      j->error = std::make_exception_ptr(StoreError(e.what()));
    } catch (const std::exception& e) {
      writers_[size_t(writer)].reset();
      j->error = std::make_exception_ptr(StoreError(e.what()));
    }
  }
}

std::vector<PostResult> PostgresStore::postInBatches(const std::vector<PostRequest>& posts, size_t batchSize) {
  std::vector<PostResult> results(posts.size());
  std::vector<std::function<void(pqxx::transaction_base&)>> tasks;
  tasks.reserve(posts.size());
  for (size_t i = 0; i < posts.size(); ++i)
    tasks.emplace_back([&, i](pqxx::transaction_base& tx) {
      results[i] = postIn(tx, posts[i].playerId, posts[i].postId, posts[i].score);
    });
  batchSize = std::clamp<size_t>(batchSize, 1, Writes::kMaxBatch);
  for (size_t at = 0; at < posts.size(); at += batchSize) {
    const size_t n = std::min(batchSize, posts.size() - at);
    std::unique_ptr<Writes::Job[]> jobs(new Writes::Job[n]);
    Writes::Batch batch;
    for (size_t k = 0; k < n; ++k) {
      jobs[k].run = &tasks[at + k];
      jobs[k].key = posts[at + k].playerId;
      batch.push_back(&jobs[k]);
    }
    commitBatch(batch, 0);
    for (size_t k = 0; k < n; ++k)
      if (jobs[k].error) std::rethrow_exception(jobs[k].error);
  }
  return results;
}

RegisterResult PostgresStore::registerPlayer(const std::string& name, const NameKeys& keys,
                                             const std::string& tokenHash) {
  return withConnection([&](pqxx::connection& c) {
    try {
      pqxx::work tx(c);
      const pqxx::result r = tx.exec_prepared("insert_player", name, keys.key, tokenHash, keys.shape);
      tx.commit();
      return RegisterResult{RegisterStatus::Ok, r[0][0].as<std::int64_t>()};
    } catch (const pqxx::unique_violation&) {
      return RegisterResult{RegisterStatus::NameTaken, 0};
    }
  });
}

RenameStatus PostgresStore::rename(std::int64_t id, const std::string& name, const NameKeys& keys) {
  return withConnection([&](pqxx::connection& c) {
    try {
      pqxx::work tx(c);
      const pqxx::result r = tx.exec_prepared("rename", id, name, keys.key, keys.shape);
      tx.commit();
      return r.affected_rows() == 0 ? RenameStatus::NoSuchPlayer : RenameStatus::Ok;
    } catch (const pqxx::unique_violation&) {
      return RenameStatus::NameTaken;
    }
  });
}

std::optional<PlayerRecord> PostgresStore::player(std::int64_t id) {
  return withConnection([&](pqxx::connection& c) -> std::optional<PlayerRecord> {
    pqxx::nontransaction tx(c);  // one statement: a transaction around it would only add round trips
    const pqxx::result r = tx.exec_prepared("player", id);
    if (r.empty()) return std::nullopt;
    PlayerRecord p{r[0][0].as<std::int64_t>(), r[0][1].as<std::string>(), r[0][2].as<std::string>(), std::nullopt};
    if (!r[0][3].is_null()) p.best = r[0][3].as<int>();
    return p;
  });
}

PostResult PostgresStore::postScore(std::int64_t id, const std::string& postId, int score) {
  PostResult r;
  writes_->run([&](pqxx::transaction_base& tx) { r = postIn(tx, id, postId, score); }, id);
  return r;
}

void PostgresStore::postScoreThen(std::int64_t id, const std::string& postId, int score, PostDone done) {
  auto r = std::make_shared<PostResult>();
  writes_->submit([r, id, postId, score](pqxx::transaction_base& tx) { *r = postIn(tx, id, postId, score); }, id,
                  [r, done = std::move(done)](std::exception_ptr e) { done(*r, e); });
}

std::vector<Entry> PostgresStore::top(int n) {
  return withConnection([&](pqxx::connection& c) {
    pqxx::read_transaction tx(c);
    std::vector<Entry> out = entries(tx.exec_prepared("top", n));
    for (size_t i = 0; i < out.size(); ++i) out[i].rank = std::int64_t(i) + 1;
    return out;
  });
}

std::optional<Standing> PostgresStore::standing(std::int64_t id, int neighbours) {
  return withConnection([&](pqxx::connection& c) -> std::optional<Standing> {
    if (foldDue()) foldRankChanges(c);
    // One snapshot for the rank and both neighbour lists.
    pqxx::transaction<pqxx::isolation_level::repeatable_read, pqxx::readwrite_policy::read_only> tx(c);
    const pqxx::result p = tx.exec_prepared("player", id);
    if (p.empty() || p[0][3].is_null()) return std::nullopt;
    Standing out;
    out.self = Entry{0, p[0][0].as<std::int64_t>(), p[0][1].as<std::string>(), p[0][3].as<int>()};
    const std::int64_t reached = p[0][4].as<std::int64_t>();
    out.self.rank = tx.exec_prepared("ahead_count", out.self.score, reached)[0][0].as<std::int64_t>() + 1;
    out.above = entries(tx.exec_prepared("above", out.self.score, reached, neighbours));
    std::reverse(out.above.begin(), out.above.end());
    for (size_t i = 0; i < out.above.size(); ++i)
      out.above[i].rank = out.self.rank - std::int64_t(out.above.size() - i);
    out.below = entries(tx.exec_prepared("below", out.self.score, reached, neighbours));
    for (size_t i = 0; i < out.below.size(); ++i) out.below[i].rank = out.self.rank + std::int64_t(i) + 1;
    return out;
  });
}

RunPostResult PostgresStore::postRun(const RunPost& run) {
  return withConnection([&](pqxx::connection& c) {
    // Twice at most: a post id that another request stores at the same moment is found the
    // second time.
    for (int attempt = 0;; ++attempt) {
      pqxx::work tx(c);
      const pqxx::result found = tx.exec_prepared("run_by_post", run.playerId, run.postId);
      if (!found.empty()) {
        RunPostResult r;
        r.runId = found[0][0].as<std::int64_t>();
        r.status = found[0][1].as<std::string>() == run.recordHash ? RunPostStatus::Duplicate : RunPostStatus::Conflict;
        r.state = runStateFromName(found[0][2].as<std::string>());
        return r;
      }
      const pqxx::result made = tx.exec_prepared("insert_run", run.playerId, run.postId, run.level, run.dragon,
                                                 run.frames, run.timeMs, run.record, run.recordHash);
      tx.commit();
      if (!made.empty()) return RunPostResult{RunPostStatus::Stored, made[0][0].as<std::int64_t>(), RunState::Pending};
      if (attempt > 0) return RunPostResult{RunPostStatus::NoSuchPlayer, 0, RunState::Pending};
    }
  });
}

std::optional<RunInfo> PostgresStore::run(std::int64_t runId) {
  return withConnection([&](pqxx::connection& c) -> std::optional<RunInfo> {
    pqxx::nontransaction tx(c);
    const pqxx::result r = tx.exec_prepared("run", runId);
    if (r.empty()) return std::nullopt;
    RunInfo info;
    info.runId = r[0][0].as<std::int64_t>();
    info.playerId = r[0][1].as<std::int64_t>();
    info.state = runStateFromName(r[0][2].as<std::string>());
    info.level = r[0][3].as<int>();
    info.dragon = r[0][4].as<int>();
    info.frames = r[0][5].as<std::int64_t>();
    info.timeMs = r[0][6].as<std::int64_t>();
    info.reason = r[0][7].as<std::string>();
    return info;
  });
}

std::vector<LevelEntry> PostgresStore::levelTop(int level, int n) {
  return withConnection([&](pqxx::connection& c) {
    pqxx::nontransaction tx(c);
    std::vector<LevelEntry> out;
    for (const auto& row : tx.exec_prepared("level_top", level, n)) {
      out.push_back(levelEntry(row));
      out.back().rank = std::int64_t(out.size());
    }
    return out;
  });
}

std::optional<LevelEntry> PostgresStore::levelStanding(int level, std::int64_t playerId) {
  return withConnection([&](pqxx::connection& c) -> std::optional<LevelEntry> {
    // One snapshot for the best and its rank.
    pqxx::transaction<pqxx::isolation_level::repeatable_read, pqxx::readwrite_policy::read_only> tx(c);
    const pqxx::result best = tx.exec_prepared("level_best", level, playerId);
    if (best.empty()) return std::nullopt;
    LevelEntry e = levelEntry(best[0]);
    e.rank = tx.exec_prepared("level_ahead", level, e.timeMs, e.frames, e.runId)[0][0].as<std::int64_t>() + 1;
    return e;
  });
}

std::optional<std::string> PostgresStore::levelRecord(int level) {
  return withConnection([&](pqxx::connection& c) -> std::optional<std::string> {
    pqxx::nontransaction tx(c);
    const pqxx::result r = tx.exec_prepared("level_record", level);
    if (r.empty()) return std::nullopt;
    return r[0][0].as<std::string>();
  });
}

std::vector<LevelEntry> PostgresStore::levelLeaders(int n) {
  return withConnection([&](pqxx::connection& c) {
    pqxx::nontransaction tx(c);
    std::vector<LevelEntry> out;
    for (const auto& row : tx.exec_prepared("level_leaders", n)) {
      out.push_back(levelEntry(row));
      out.back().rank = 1;
    }
    return out;
  });
}

std::optional<ClaimedRun> PostgresStore::claimRun(const std::string& owner, double leaseSeconds) {
  return withConnection([&](pqxx::connection& c) -> std::optional<ClaimedRun> {
    pqxx::work tx(c);
    const pqxx::result r = tx.exec_prepared("claim_run", owner, std::int64_t(leaseSeconds * 1000));
    tx.commit();
    if (r.empty()) return std::nullopt;
    return ClaimedRun{r[0][0].as<std::int64_t>(), r[0][1].as<std::string>(), r[0][2].as<std::int64_t>(),
                      r[0][3].as<std::int64_t>(), r[0][4].as<int>()};
  });
}

bool PostgresStore::renewLease(std::int64_t runId, const std::string& owner, double leaseSeconds) {
  return withConnection([&](pqxx::connection& c) {
    pqxx::work tx(c);
    const pqxx::result r = tx.exec_prepared("renew_lease", runId, owner, std::int64_t(leaseSeconds * 1000));
    tx.commit();
    return r.affected_rows() == 1;
  });
}

bool PostgresStore::finishRun(std::int64_t runId, const std::string& owner, bool verified, const std::string& reason) {
  return withConnection([&](pqxx::connection& c) {
    pqxx::work tx(c);
    const pqxx::result r =
        tx.exec_prepared("finish_run", runId, owner, std::string(verified ? "verified" : "rejected"), reason);
    const bool held = r.affected_rows() == 1;
    if (held && verified) tx.exec_prepared("raise_level_best", runId);
    if (held) tx.exec_prepared("prune_records", runId);
    tx.commit();
    return held;
  });
}

void PostgresStore::releaseRun(std::int64_t runId, const std::string& owner, double retrySeconds) {
  withConnection([&](pqxx::connection& c) {
    pqxx::work tx(c);
    tx.exec_prepared("release_run", runId, owner, std::int64_t(retrySeconds * 1000));
    tx.commit();
    return 0;
  });
}

// Goes through the pool like other calls, so it also waits for a slot and reconnects if none is
// idle. A failed connect or query gives false instead of an exception.
bool PostgresStore::healthy() {
  try {
    return withConnection([&](pqxx::connection& c) {
      pqxx::nontransaction tx(c);
      return tx.exec("SELECT 1").size() == 1;
    });
  } catch (const StoreError&) {
    return false;
  }
}

bool PostgresStore::probeWrite() {
  try {
    return withConnection([&](pqxx::connection& c) {
      if (foldDue()) foldRankChanges(c);  // health checks come often: few changes wait between ranks
      pqxx::work tx(c);
      tx.exec("INSERT INTO health (id, checked_at) VALUES (1, now()) "
              "ON CONFLICT (id) DO UPDATE SET checked_at = EXCLUDED.checked_at");
      tx.commit();
      return true;
    });
  } catch (const StoreError&) {
    return false;
  }
}

}  // namespace scores
