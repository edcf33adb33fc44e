/*
 * Stores players, score posts, posted runs and per-level bests in one SQLite file. Changes run as
 * jobs on a single writer connection, where commitBatch puts a whole batch in one transaction with
 * a savepoint for each job. Queries borrow a connection from a bounded pool through Reader, and
 * those that need several statements to agree wrap them in a ReadSnapshot. A posted run waits as
 * pending until claimRun leases it to an owner; finishRun settles it, and a verified one may then
 * enter level_bests. The constructor must bring the schema up to date before the write queue
 * starts.
 */
#include "SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>

namespace scores {

namespace {

// Run at each start, so every statement has to be harmless on a database that already has the
// tables. A column added here would not reach an existing table; that is what upgradeSchema is
// for. `reached` holds a value of the 'reach' counter, not a time, and orders players with equal
// bests.
const char* const kSqliteSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  token_hash TEXT NOT NULL,
  best INTEGER,
  reached INTEGER,
  created_at INTEGER NOT NULL DEFAULT (unixepoch())
);
CREATE TABLE IF NOT EXISTS posts (
  player_id INTEGER NOT NULL REFERENCES players(id),
  post_id TEXT NOT NULL,
  score INTEGER NOT NULL,
  posted_at INTEGER NOT NULL DEFAULT (unixepoch()),
  PRIMARY KEY (player_id, post_id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
INSERT OR IGNORE INTO counters VALUES ('reach', 0);
CREATE INDEX IF NOT EXISTS players_board ON players (best DESC, reached ASC) WHERE best IS NOT NULL;
CREATE TABLE IF NOT EXISTS health (id INTEGER PRIMARY KEY, checked_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS runs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player_id INTEGER NOT NULL REFERENCES players(id),
  post_id TEXT NOT NULL,
  level INTEGER NOT NULL,
  dragon INTEGER NOT NULL,
  frames INTEGER NOT NULL,
  time_ms INTEGER NOT NULL,
  record TEXT NOT NULL,
  record_hash TEXT NOT NULL,
  state TEXT NOT NULL DEFAULT 'pending',
  reason TEXT,
  lease_owner TEXT,
  lease_until INTEGER,
  attempts INTEGER NOT NULL DEFAULT 0,
  posted_at INTEGER NOT NULL DEFAULT (unixepoch()),
  UNIQUE (player_id, post_id)
);
CREATE INDEX IF NOT EXISTS runs_pending ON runs (id) WHERE state = 'pending';
CREATE TABLE IF NOT EXISTS level_bests (
  level INTEGER NOT NULL,
  player_id INTEGER NOT NULL REFERENCES players(id),
  run_id INTEGER NOT NULL REFERENCES runs(id),
  time_ms INTEGER NOT NULL,
  frames INTEGER NOT NULL,
  dragon INTEGER NOT NULL,
  PRIMARY KEY (level, player_id)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS level_bests_board ON level_bests (level, time_ms, frames, run_id);
)sql";

// sqlite3_errmsg describes the latest call on the connection, so call this before doing anything
// else with it.
[[noreturn]] void fail(sqlite3* db, const char* what) {
  throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

const char* const kPlayer = "SELECT id, name, token_hash, best, reached FROM players WHERE id = ?1";
// name_key and name_shape are both unique, so a clash on either one refuses the name. The
// name_shape column comes from upgradeSchema, not from the schema above.
const char* const kInsertPlayer =
    "INSERT INTO players (name, name_key, token_hash, name_shape) VALUES (?1, ?2, ?3, ?4)";
const char* const kRename = "UPDATE players SET name = ?2, name_key = ?3, name_shape = ?4 WHERE id = ?1";
const char* const kBest = "SELECT best FROM players WHERE id = ?1";
const char* const kPostById = "SELECT score FROM posts WHERE player_id = ?1 AND post_id = ?2";
const char* const kInsertPost = "INSERT INTO posts (player_id, post_id, score) VALUES (?1, ?2, ?3)";
// The counter gives a strict order even to bests raised within the same second. It moves in the
// same transaction as the best, so undoing the request undoes the step as well.
const char* const kNextReach = "UPDATE counters SET value = value + 1 WHERE name = 'reach' RETURNING value";
const char* const kRaiseBest = "UPDATE players SET best = ?2, reached = ?3 WHERE id = ?1";
const char* const kTop =
    "SELECT id, name, best FROM players WHERE best IS NOT NULL ORDER BY best DESC, reached ASC LIMIT ?1";
// Players with a higher best come from the per-score counts; only those tied at the player's own
// score are counted one by one.
const char* const kAheadCount =
    "SELECT (SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE score > ?1) + "
    "(SELECT COUNT(*) FROM players WHERE best = ?1 AND reached < ?2)";

// How many players hold each best score, kept by triggers in the transaction that changes a
// best, so a rank is a sum over at most 3,001 rows rather than a count over the whole board.
// Made (and filled from the board) once, when a database does not have it yet.
const char* const kSqliteRankCounts = R"sql(
CREATE TABLE score_counts (score INTEGER PRIMARY KEY, players INTEGER NOT NULL) WITHOUT ROWID;
INSERT INTO score_counts SELECT best, COUNT(*) FROM players WHERE best IS NOT NULL GROUP BY best;
)sql";
// Raising a best from 100 to 250 takes one from the row for 100 and adds one to the row for 250. A
// first best has a NULL old value, which matches no row, so only the addition happens. The WHERE
// in the INSERT ... SELECT also keeps SQLite from reading ON CONFLICT as part of a join. A score
// nobody holds any more keeps a row with 0, which adds nothing to a sum.
const char* const kRankTriggers = R"sql(
CREATE TRIGGER IF NOT EXISTS score_counts_update AFTER UPDATE OF best ON players BEGIN
  UPDATE score_counts SET players = players - 1 WHERE score = OLD.best;
  INSERT INTO score_counts SELECT NEW.best, 1 WHERE NEW.best IS NOT NULL
    ON CONFLICT (score) DO UPDATE SET players = players + 1;
END;
CREATE TRIGGER IF NOT EXISTS score_counts_insert AFTER INSERT ON players WHEN NEW.best IS NOT NULL BEGIN
  INSERT INTO score_counts VALUES (NEW.best, 1) ON CONFLICT (score) DO UPDATE SET players = players + 1;
END;
CREATE TRIGGER IF NOT EXISTS score_counts_delete AFTER DELETE ON players WHEN OLD.best IS NOT NULL BEGIN
  UPDATE score_counts SET players = players - 1 WHERE score = OLD.best;
END;
)sql";
// Sorted from the nearest player upwards so that LIMIT keeps the closest ones; standing turns the
// list round for display.
const char* const kAbove =
    "SELECT id, name, best FROM players WHERE best IS NOT NULL AND (best > ?1 OR (best = ?1 AND reached < ?2)) "
    "ORDER BY best ASC, reached DESC LIMIT ?3";
const char* const kBelow =
    "SELECT id, name, best FROM players WHERE best IS NOT NULL AND (best < ?1 OR (best = ?1 AND reached > ?2)) "
    "ORDER BY best DESC, reached ASC LIMIT ?3";

// Runs and the level boards. Lease times are milliseconds since 1970 by the database's clock,
// the one clock every instance on the file shares.
#define NOW_MS "CAST((julianday('now') - 2440587.5) * 86400000.0 AS INTEGER)"
const char* const kRunByPost = "SELECT id, record_hash, state FROM runs WHERE player_id = ?1 AND post_id = ?2";
const char* const kInsertRun =
    "INSERT INTO runs (player_id, post_id, level, dragon, frames, time_ms, record, record_hash) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
// SqliteStore::run reads these columns by position, so keep the two in step.
const char* const kRun = "SELECT id, player_id, state, level, dragon, frames, time_ms, reason FROM runs WHERE id = ?1";
// levelEntry reads the seven columns by position, here and in the two other queries that select
// the same list.
const char* const kLevelTop =
    "SELECT b.player_id, p.name, b.time_ms, b.frames, b.dragon, b.run_id, b.level FROM level_bests b "
    "JOIN players p ON p.id = b.player_id WHERE b.level = ?1 ORDER BY b.time_ms, b.frames, b.run_id LIMIT ?2";
const char* const kLevelBest =
    "SELECT b.player_id, p.name, b.time_ms, b.frames, b.dragon, b.run_id, b.level FROM level_bests b "
    "JOIN players p ON p.id = b.player_id WHERE b.level = ?1 AND b.player_id = ?2";
// The row values compare left to right: time, then frames, then run id. Run ids are unique, so no
// two entries tie, and the strict comparison leaves the player's own entry out of the count.
const char* const kLevelAhead =
    "SELECT COUNT(*) FROM level_bests WHERE level = ?1 AND (time_ms, frames, run_id) < (?2, ?3, ?4)";
const char* const kLevelRecord =
    "SELECT r.record FROM level_bests b JOIN runs r ON r.id = b.run_id WHERE b.level = ?1 "
    "ORDER BY b.time_ms, b.frames, b.run_id LIMIT 1";
// The distinct levels walked by the index (a seek per level, never a scan of the table), then
// each level's first place.
const char* const kLevelLeaders =
    "WITH RECURSIVE lv(level) AS (SELECT MIN(level) FROM level_bests UNION ALL "
    "SELECT (SELECT MIN(x.level) FROM level_bests x WHERE x.level > lv.level) FROM lv WHERE lv.level IS NOT NULL) "
    "SELECT b.player_id, p.name, b.time_ms, b.frames, b.dragon, b.run_id, b.level FROM lv "
    "JOIN level_bests b ON b.level = lv.level AND b.run_id = (SELECT y.run_id FROM level_bests y "
    "WHERE y.level = lv.level ORDER BY y.time_ms, y.frames, y.run_id LIMIT 1) "
    "JOIN players p ON p.id = b.player_id ORDER BY b.level LIMIT ?1";
// One statement takes the oldest run that is pending and not leased (or whose lease ran out).
const char* const kClaimRun =
    "UPDATE runs SET lease_owner = ?1, lease_until = " NOW_MS " + ?2, attempts = attempts + 1 "
    "WHERE id = (SELECT id FROM runs WHERE state = 'pending' AND (lease_until IS NULL OR lease_until <= " NOW_MS ") "
    "ORDER BY id LIMIT 1) RETURNING id, record, frames, time_ms, attempts";
// The owner and state tests are what guard a lease. Once another owner has claimed the run, this
// changes no row. An expired lease that nobody has taken over can still be renewed by its owner.
const char* const kRenewLease =
    "UPDATE runs SET lease_until = " NOW_MS " + ?3 WHERE id = ?1 AND lease_owner = ?2 AND state = 'pending'";
const char* const kFinishRun =
    "UPDATE runs SET state = ?3, reason = ?4, lease_owner = NULL, lease_until = NULL "
    "WHERE id = ?1 AND lease_owner = ?2 AND state = 'pending'";
// The run stays pending but cannot be claimed until the delay has passed. Lowering attempts takes
// back the increment made by the claim, so a released try is not counted. lease_owner stays set,
// which does not hold others off because a claim looks only at lease_until.
const char* const kReleaseRun =
    "UPDATE runs SET lease_until = " NOW_MS " + ?3, attempts = MAX(attempts - 1, 0) "
    "WHERE id = ?1 AND lease_owner = ?2 AND state = 'pending'";
// A verified run becomes the player's best on its level when it is faster (then fewer frames,
// then earlier) than the best so far.
const char* const kRaiseLevelBest =
    "INSERT INTO level_bests (level, player_id, run_id, time_ms, frames, dragon) "
    "SELECT level, player_id, id, time_ms, frames, dragon FROM runs WHERE id = ?1 "
    "ON CONFLICT (level, player_id) DO UPDATE SET run_id = excluded.run_id, time_ms = excluded.time_ms, "
    "frames = excluded.frames, dragon = excluded.dragon "
    "WHERE (excluded.time_ms, excluded.frames, excluded.run_id) < (level_bests.time_ms, level_bests.frames, level_bests.run_id)";
// Only the record of a player's best run on a level is kept once its runs are settled: the
// others (slower, superseded, rejected) keep their claim and verdict but not their input.
const char* const kPruneRecords =
    "UPDATE runs SET record = '' WHERE player_id = (SELECT player_id FROM runs WHERE id = ?1) "
    "AND level = (SELECT level FROM runs WHERE id = ?1) AND state <> 'pending' AND record <> '' "
    "AND id NOT IN (SELECT run_id FROM level_bests b WHERE b.level = runs.level AND b.player_id = runs.player_id)";
#undef NOW_MS

}  // namespace

namespace {

// A prepared statement kept for its connection's lifetime; used through Use, which resets it.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // If preparing fails, SQLite leaves stmt_ null, so throwing from the constructor leaks nothing
    // even though the destructor will not run.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
      fail(db, "prepare");
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  // A copy would finalize the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, std::int64_t v) {
    check(sqlite3_bind_int64(stmt_, i, v));
    return *this;
  }
  Statement& bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary string may be bound, as
    // finishRun does. An empty string is bound as empty text, not as NULL.
    check(sqlite3_bind_text(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  // True while there is a row; false when done. Throws on error.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "step");
  }
  // Runs to completion; the result code (SQLITE_DONE, or SQLITE_CONSTRAINT for a unique clash).
  int run() {
    int rc;
    // The code returned is the plain one because extended result codes are not switched on. With
    // them on, a unique clash would no longer equal SQLITE_CONSTRAINT, and a taken name would be
    // thrown as an error.
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    return rc;
  }
  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  std::string text(int col) const {
    // SQL NULL comes back as a null pointer and becomes an empty string; use isNull where the
    // difference matters. The pointer lasts only until the statement moves on, hence the copy. The
    // length is asked for after the text, since fetching the text may convert the value.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, size_t(sqlite3_column_bytes(stmt_, col))) : std::string();
  }
  void reset() {
    // The result is ignored because sqlite3_reset repeats the error of the last step, which the
    // caller has already seen. Bindings survive a reset, so they are cleared separately to keep
    // old values out of the next use.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) fail(db_, "bind");
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// One read transaction over a scope's statements, so that they see one snapshot; ended however
// the scope ends (a failed COMMIT of a read changes nothing).
template <class Conn>
class ReadSnapshot {
 public:
  // A plain BEGIN takes no snapshot yet; the first SELECT after it does. Declare this before the
  // Use objects it covers, so that they are reset before the COMMIT.
  explicit ReadSnapshot(Conn& c) : c_(c) { c_.exec("BEGIN"); }
  ~ReadSnapshot() {
    // An exception leaving a destructor would end the process.
    try {
      c_.exec("COMMIT");
    } catch (const StoreError&) {
    }
  }
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

 private:
  Conn& c_;
};

}  // namespace

// One SQLite handle with its cache of prepared statements. It is opened without SQLite's own
// locking (NOMUTEX), so one thread at a time may use it: the Reader pool sees to that for reads,
// the single writer for changes.
class SqliteStore::Connection {
 public:
  explicit Connection(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      // A failed open usually still yields a handle that holds the message and has to be closed.
      // The message is copied first because closing frees it.
      std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("cannot open " + path + ": " + msg);
    }
    // The destructor does not run when a constructor throws, so the handle is closed here.
    try {
      sqlite3_busy_timeout(db_, 5000);  // another process (a backup) may hold the file briefly
      // With a write-ahead log, readers keep their snapshot while the writer commits. A database
      // that cannot switch keeps its old mode without an error, so the store's constructor asks
      // for the mode again.
      exec("PRAGMA journal_mode = WAL");
      // In this mode FULL syncs the log at each commit, so a committed post survives a power cut.
      exec("PRAGMA synchronous = FULL");
      // SQLite keeps this setting per connection, so it has to be repeated for each one.
      exec("PRAGMA foreign_keys = ON");
    } catch (...) {
      sqlite3_close(db_);
      throw;
    }
  }
  ~Connection() {
    // sqlite3_close refuses a handle with live statements, and the map would otherwise be
    // destroyed only after this body.
    statements_.clear();  // before the handle
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "unknown error";
      sqlite3_free(err);
      throw StoreError(msg);
    }
  }
  // The cache key is the address of the SQL, not its text, so pass string constants that live as
  // long as the program. A reused buffer would return the statement prepared for its earlier
  // content. If preparing throws, the slot stays empty and the next call tries again.
  Statement& prepared(const char* sql) {
    auto& slot = statements_[sql];
    if (!slot) slot = std::make_unique<Statement>(db_, sql);
    return *slot;
  }
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::map<const char*, std::unique_ptr<Statement>> statements_;
};

namespace {

// A statement for one use: reset when the scope ends, so it never holds a read lock past its use.
struct Use {
  // Two live Use objects for the same SQL on one connection would share one statement, and the
  // second would disturb the first.
  Statement& s;
  Use(SqliteStore::Connection& c, const char* sql) : s(c.prepared(sql)) {}
  ~Use() { s.reset(); }
  Statement* operator->() { return &s; }
};

// For the statements run once a request in the writer (savepoints): prepared once, not parsed each time.
void runPrepared(SqliteStore::Connection& c, const char* sql) {
  Use s(c, sql);
  if (s->run() != SQLITE_DONE) fail(c.handle(), sql);
}

std::vector<Entry> readEntries(Use& s) {
  // Expects the columns id, name, best. Ranks are left at 0 for the caller to fill in.
  std::vector<Entry> out;
  while (s->step()) out.push_back(Entry{0, s->integer(0), s->text(1), int(s->integer(2))});
  return out;
}

}  // namespace

// A reader connection borrowed from the pool for one call.
class SqliteStore::Reader {
 public:
  // Declare it before any Use or ReadSnapshot on its connection: locals are destroyed in reverse,
  // so statements are reset and the transaction ended before the connection goes back to the pool.
  explicit Reader(SqliteStore& s) : store_(s), conn_(take(s)) {}
  ~Reader() {
    std::lock_guard lock(store_.readersMutex_);
    store_.idleReaders_.push_back(std::move(conn_));
    store_.readerFreed_.notify_one();
  }
  Connection& operator*() { return *conn_; }

 private:
  // An idle connection, or a new one while fewer than kMaxReaders are open; waits only past that.
  static std::unique_ptr<Connection> take(SqliteStore& s) {
    std::unique_lock lock(s.readersMutex_);
    for (;;) {
      if (!s.idleReaders_.empty()) {
        std::unique_ptr<Connection> c = std::move(s.idleReaders_.back());
        s.idleReaders_.pop_back();
        return c;
      }
      if (s.openReaders_ < kMaxReaders) {
        // The place is counted before the lock is released, so that threads opening connections at
        // the same time cannot pass kMaxReaders together. Opening the file can be slow and happens
        // outside the lock.
        ++s.openReaders_;
        lock.unlock();
        try {
          return std::make_unique<Connection>(s.path_);
        } catch (...) {
          // Gives the place back and wakes a waiter, which may now try to open a connection
          // itself; without this, each failure would shrink the pool for good.
          lock.lock();
          --s.openReaders_;
          s.readerFreed_.notify_one();
          throw;
        }
      }
      // The loop tests both conditions again after waking, since another thread may have taken the
      // connection first.
      s.readerFreed_.wait(lock);
    }
  }

  SqliteStore& store_;
  std::unique_ptr<Connection> conn_;
};

namespace {

bool exists(SqliteStore::Connection& c, const char* countSql) {
  Use s(c, countSql);
  return s->step() && s->integer(0) > 0;
}

// What databases made before them lack: the name's shape key (filled by the name migration) and
// the per-score counts. In one write transaction, so that instances starting together do it once.
void upgradeSchema(SqliteStore::Connection& c) {
  // IMMEDIATE takes the write lock before the tests below. With a plain BEGIN, two instances could
  // both find the column missing and the second ALTER would fail.
  c.exec("BEGIN IMMEDIATE");
  try {
    if (!exists(c, "SELECT COUNT(*) FROM pragma_table_info('players') WHERE name = 'name_shape'"))
      c.exec("ALTER TABLE players ADD COLUMN name_shape TEXT");
    // SQLite treats NULLs as distinct in a unique index, so old players whose shape is not filled
    // in yet do not clash.
    c.exec("CREATE UNIQUE INDEX IF NOT EXISTS players_name_shape ON players (name_shape)");
    // The table is filled and the triggers are made in the same transaction, so no change of a
    // best can slip in between and leave the counts wrong.
    if (!exists(c, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'score_counts'"))
      c.exec(kSqliteRankCounts);
    c.exec(kRankTriggers);
    c.exec("COMMIT");
  } catch (...) {
    // SQLite may already have rolled back by itself, and then ROLLBACK fails; ignoring that keeps
    // the first error for the caller.
    try {
      c.exec("ROLLBACK");
    } catch (const StoreError&) {
    }
    throw;
  }
}

}  // namespace

// The order matters: the writer creates the file and its tables, then the upgrade runs, then the
// readers open, and the write queue comes last because its jobs need all of that.
SqliteStore::SqliteStore(const std::string& path, int readers) : path_(path) {
  writer_ = std::make_unique<Connection>(path);
  {
    Use mode(*writer_, "PRAGMA journal_mode");
    if (!mode->step() || mode->text(0) != "wal")
      throw StoreError("the database cannot use a write-ahead log: " + path);
  }
  writer_->exec(kSqliteSchema);
  upgradeSchema(*writer_);
  // A request for 0 readers still opens one, and a large one stops at kMaxReaders. openReaders_
  // then counts them so that Reader::take keeps to the same limit.
  for (int i = 0; i < std::clamp(readers, 1, kMaxReaders); ++i) idleReaders_.push_back(std::make_unique<Connection>(path));
  openReaders_ = int(idleReaders_.size());
  writes_ = std::make_unique<Writes>(1, [this](Writes::Batch& batch, int) { commitBatch(batch); });
}

// Defined here because Connection is complete only in this file, and destroying a unique_ptr to it
// needs the full type.
SqliteStore::~SqliteStore() = default;

// One transaction for the batch, a savepoint per request: a request that fails is undone alone
// and its caller gets the error; if the commit fails, every caller does and nothing is stored.
void SqliteStore::commitBatch(Writes::Batch& batch) {
  Connection& c = *writer_;
  try {
    // Taking the write lock at once puts the wait for another process here, not at the first
    // change inside some request.
    c.exec("BEGIN IMMEDIATE");
    for (Writes::Job* j : batch) {
      // With three requests of which the second throws, its changes are undone while the first and
      // third are still committed together.
      runPrepared(c, "SAVEPOINT request");
      try {
        (*j->run)(c);
        runPrepared(c, "RELEASE request");
      } catch (...) {
        j->error = std::current_exception();
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so it must be released as
        // well. If either statement throws, the outer handler fails the whole batch.
        runPrepared(c, "ROLLBACK TO request");
        runPrepared(c, "RELEASE request");
      }
    }
    c.exec("COMMIT");
  } catch (...) {
    const std::exception_ptr e = std::current_exception();
    try {
      c.exec("ROLLBACK");
    } catch (const StoreError&) {
    }
    // This also replaces errors set for single requests: nothing was stored, so a request that had
    // gone through must not look successful.
    for (Writes::Job* j : batch) j->error = e;
  }
}

int SqliteStore::synchronousLevel() {
  // synchronous is a setting of each connection, so it is asked for through write, on the
  // connection that commits. FULL reads as 2, and -1 means that no row came back.
  int level = -1;
  write([&](Connection& c) {
    Use s(c, "PRAGMA synchronous");
    if (s->step()) level = int(s->integer(0));
  });
  return level;
}

RegisterResult SqliteStore::registerPlayer(const std::string& name, const NameKeys& keys,
                                           const std::string& tokenHash) {
  RegisterResult r;
  // The job fills `r` by reference, so this relies on write not returning before the job has run.
  // The other methods that call write with captured locals do the same.
  write([&](Connection& c) {
    Use s(c, kInsertPlayer);
    s->bind(1, name).bind(2, keys.key).bind(3, tokenHash).bind(4, keys.shape);
    const int rc = s->run();
    // A clash undoes only the INSERT and is reported as a result, not thrown, so the savepoint is
    // released normally. The new id is read inside the job, before a later insert on this
    // connection can replace it.
    if (rc == SQLITE_CONSTRAINT) r = {RegisterStatus::NameTaken, 0};
    else if (rc != SQLITE_DONE) fail(c.handle(), "register");
    else r = {RegisterStatus::Ok, sqlite3_last_insert_rowid(c.handle())};
  });
  return r;
}

RenameStatus SqliteStore::rename(std::int64_t id, const std::string& name, const NameKeys& keys) {
  RenameStatus r = RenameStatus::Ok;
  write([&](Connection& c) {
    Use s(c, kRename);
    s->bind(1, id).bind(2, name).bind(3, keys.key).bind(4, keys.shape);
    // Keeping one's own key, say when only capitals change, is no clash, because the unique test
    // compares with other rows. An unknown id is not an error to SQLite; it shows as zero changed
    // rows.
    const int rc = s->run();
    if (rc == SQLITE_CONSTRAINT) r = RenameStatus::NameTaken;
    else if (rc != SQLITE_DONE) fail(c.handle(), "rename");
    else r = sqlite3_changes(c.handle()) == 0 ? RenameStatus::NoSuchPlayer : RenameStatus::Ok;
  });
  return r;
}

namespace {

// The statements of one post, inside the writer's transaction.
PostResult postIn(SqliteStore::Connection& c, std::int64_t id, const std::string& postId, int score) {
  // Stays empty for a player without a score, which is not the same as a best of 0.
  std::optional<int> best;
  {
    Use s(c, kBest);
    s->bind(1, id);
    if (!s->step()) return {PostStatus::NoSuchPlayer, 0, false};
    if (!s->isNull(0)) best = int(s->integer(0));
  }
  {
    Use s(c, kPostById);
    s->bind(1, id).bind(2, postId);
    if (s->step()) {
      // A repeated post id writes nothing. The same score is a harmless retry; a different one is
      // a Conflict, and the first score stands.
      const bool same = s->integer(0) == score;
      return {same ? PostStatus::Duplicate : PostStatus::Conflict, best.value_or(0), false};
    }
  }
  {
    Use s(c, kInsertPost);
    s->bind(1, id).bind(2, postId).bind(3, score);
    if (s->run() != SQLITE_DONE) fail(c.handle(), "post");
  }
  PostResult r{PostStatus::Stored, best.value_or(score), false};
  // An equal score does not count as better, so the player keeps the earlier `reached` and the
  // place it gives among ties. With a best of 200, posting 200 is Stored but not improved.
  if (best && score <= *best) return r;
  std::int64_t reach = 0;
  {
    Use s(c, kNextReach);
    // With RETURNING, SQLite makes the change before it hands out the row, so one step is enough.
    if (!s->step()) fail(c.handle(), "reach counter");
    reach = s->integer(0);
  }
  Use s(c, kRaiseBest);
  // Changing best fires score_counts_update, which keeps the rank counts right in the same
  // transaction.
  s->bind(1, id).bind(2, score).bind(3, reach);
  if (s->run() != SQLITE_DONE) fail(c.handle(), "raise best");
  r.best = score;
  r.improved = true;
  return r;
}

}  // namespace

PostResult SqliteStore::postScore(std::int64_t id, const std::string& postId, int score) {
  PostResult r;
  write([&](Connection& c) { r = postIn(c, id, postId, score); });
  return r;
}

void SqliteStore::postScoreThen(std::int64_t id, const std::string& postId, int score, PostDone done) {
  // Shared between the job and the callback because this call may return before either has run.
  // When the callback gets an exception, the result beside it does not say what was stored.
  auto r = std::make_shared<PostResult>();
  writes_->submit([r, id, postId, score](Connection& c) { *r = postIn(c, id, postId, score); }, id,
                  [r, done = std::move(done)](std::exception_ptr e) { done(*r, e); });
}

// Runs commitBatch on the calling thread instead of going through writes_, so nothing else may be
// using the writer connection meanwhile.
std::vector<PostResult> SqliteStore::postInBatches(const std::vector<PostRequest>& posts, size_t batchSize) {
  std::vector<PostResult> results(posts.size());
  std::vector<std::function<void(Connection&)>> tasks;
  tasks.reserve(posts.size());
  for (size_t i = 0; i < posts.size(); ++i)
    tasks.emplace_back([&, i](Connection& c) { results[i] = postIn(c, posts[i].playerId, posts[i].postId, posts[i].score); });
  batchSize = std::clamp<size_t>(batchSize, 1, Writes::kMaxBatch);
  // With 250 posts and a batch size of 100, the transactions hold 100, 100 and 50 posts, provided
  // kMaxBatch allows 100.
  for (size_t at = 0; at < posts.size(); at += batchSize) {
    const size_t n = std::min(batchSize, posts.size() - at);
    std::unique_ptr<Writes::Job[]> jobs(new Writes::Job[n]);
    Writes::Batch batch;
    for (size_t k = 0; k < n; ++k) {
      // The batch holds pointers to the jobs and the jobs point at the tasks, so both must stay in
      // place until commitBatch returns.
      jobs[k].run = &tasks[at + k];
      batch.push_back(&jobs[k]);
    }
    commitBatch(batch);
    // The first error ends the call. Earlier batches stay stored, and so do the other posts of
    // this one if it was committed; later batches are not started.
    for (size_t k = 0; k < n; ++k)
      if (jobs[k].error) std::rethrow_exception(jobs[k].error);
  }
  return results;
}

std::optional<PlayerRecord> SqliteStore::player(std::int64_t id) {
  Reader reader(*this);
  Use s(*reader, kPlayer);
  s->bind(1, id);
  if (!s->step()) return std::nullopt;
  PlayerRecord p{s->integer(0), s->text(1), s->text(2), std::nullopt};
  // A NULL best would read as 0, so it is tested first and left unset.
  if (!s->isNull(3)) p.best = int(s->integer(3));
  return p;
}

std::vector<Entry> SqliteStore::top(int n) {
  Reader reader(*this);
  Use s(*reader, kTop);
  s->bind(1, n);
  std::vector<Entry> out = readEntries(s);
  // Position is rank: players with equal scores still get different ranks, in the order in which
  // they reached the score.
  for (size_t i = 0; i < out.size(); ++i) out[i].rank = std::int64_t(i) + 1;
  return out;
}

std::optional<Standing> SqliteStore::standing(std::int64_t id, int neighbours) {
  Reader reader(*this);
  Connection& c = *reader;
  const ReadSnapshot snapshot(c);  // one snapshot for the rank and both neighbour lists
  Standing out;
  std::int64_t reached = 0;
  {
    Use s(c, kPlayer);
    s->bind(1, id);
    // An unknown player and a player without a score both have no standing.
    if (!s->step() || s->isNull(3)) return std::nullopt;
    out.self = Entry{0, s->integer(0), s->text(1), int(s->integer(3))};
    reached = s->integer(4);
  }
  {
    Use s(c, kAheadCount);
    s->bind(1, out.self.score).bind(2, reached);
    // Rank is the number of players ahead plus one: with 40 higher bests and 2 players who reached
    // the same score earlier, it is 43.
    out.self.rank = s->step() ? s->integer(0) + 1 : 1;
  }
  {
    Use s(c, kAbove);
    s->bind(1, out.self.score).bind(2, reached).bind(3, neighbours);
    out.above = readEntries(s);
    // The query lists the nearest player first, while the board shows the best first. At rank 10
    // with three players above, the entries then get ranks 7, 8 and 9.
    std::reverse(out.above.begin(), out.above.end());
    for (size_t i = 0; i < out.above.size(); ++i)
      out.above[i].rank = out.self.rank - std::int64_t(out.above.size() - i);
  }
  {
    Use s(c, kBelow);
    s->bind(1, out.self.score).bind(2, reached).bind(3, neighbours);
    out.below = readEntries(s);
    for (size_t i = 0; i < out.below.size(); ++i) out.below[i].rank = out.self.rank + std::int64_t(i) + 1;
  }
  return out;
}

namespace {

// Relies on the shared column order of kLevelTop, kLevelBest and kLevelLeaders. The rank is set by
// the caller.
LevelEntry levelEntry(Use& s) {
  LevelEntry e;
  e.playerId = s->integer(0);
  e.name = s->text(1);
  e.timeMs = s->integer(2);
  e.frames = s->integer(3);
  e.dragon = int(s->integer(4));
  e.runId = s->integer(5);
  e.level = int(s->integer(6));
  return e;
}

}  // namespace

RunPostResult SqliteStore::postRun(const RunPost& run) {
  RunPostResult r;
  write([&](Connection& c) {
    {
      // Asks only whether the player exists. Without this test the foreign key would refuse the
      // insert, and the caller would get an exception instead of NoSuchPlayer.
      Use s(c, kBest);
      s->bind(1, run.playerId);
      if (!s->step()) {
        r.status = RunPostStatus::NoSuchPlayer;
        return;
      }
    }
    {
      Use s(c, kRunByPost);
      s->bind(1, run.playerId).bind(2, run.postId);
      if (s->step()) {
        r.runId = s->integer(0);
        // The hash stands in for the whole record: an equal one makes this a retry, and the caller
        // gets the existing run's id and current state.
        r.status = s->text(1) == run.recordHash ? RunPostStatus::Duplicate : RunPostStatus::Conflict;
        r.state = runStateFromName(s->text(2));
        return;
      }
    }
    // The state is left to its default, 'pending', which is what makes the run visible to
    // claimRun.
    Use s(c, kInsertRun);
    s->bind(1, run.playerId).bind(2, run.postId).bind(3, std::int64_t(run.level)).bind(4, std::int64_t(run.dragon));
    s->bind(5, run.frames).bind(6, run.timeMs).bind(7, run.record).bind(8, run.recordHash);
    if (s->run() != SQLITE_DONE) fail(c.handle(), "post run");
    r.runId = sqlite3_last_insert_rowid(c.handle());
  });
  return r;
}

std::optional<RunInfo> SqliteStore::run(std::int64_t runId) {
  Reader reader(*this);
  Use s(*reader, kRun);
  s->bind(1, runId);
  if (!s->step()) return std::nullopt;
  RunInfo r;
  r.runId = s->integer(0);
  r.playerId = s->integer(1);
  r.state = runStateFromName(s->text(2));
  r.level = int(s->integer(3));
  r.dragon = int(s->integer(4));
  r.frames = s->integer(5);
  r.timeMs = s->integer(6);
  // A run without a reason has NULL here, which text turns into an empty string.
  r.reason = s->text(7);
  return r;
}

std::vector<LevelEntry> SqliteStore::levelTop(int level, int n) {
  Reader reader(*this);
  Use s(*reader, kLevelTop);
  s->bind(1, std::int64_t(level)).bind(2, std::int64_t(n));
  std::vector<LevelEntry> out;
  while (s->step()) {
    out.push_back(levelEntry(s));
    out.back().rank = std::int64_t(out.size());
  }
  return out;
}

std::optional<LevelEntry> SqliteStore::levelStanding(int level, std::int64_t playerId) {
  Reader reader(*this);
  Connection& c = *reader;
  // Without the snapshot, a run finished between the two queries could make the rank belong to a
  // different board than the time.
  const ReadSnapshot snapshot(c);  // one snapshot for the best and its rank
  LevelEntry e;
  {
    Use s(c, kLevelBest);
    s->bind(1, std::int64_t(level)).bind(2, playerId);
    if (!s->step()) return std::nullopt;
    e = levelEntry(s);
  }
  Use s(c, kLevelAhead);
  s->bind(1, std::int64_t(level)).bind(2, e.timeMs).bind(3, e.frames).bind(4, e.runId);
  e.rank = s->step() ? s->integer(0) + 1 : 1;
  return e;
}

std::optional<std::string> SqliteStore::levelRecord(int level) {
  Reader reader(*this);
  Use s(*reader, kLevelRecord);
  s->bind(1, std::int64_t(level));
  // No row means that nobody has a verified run on the level. The record is still there for a best
  // run because kPruneRecords spares the runs that level_bests points to.
  if (!s->step()) return std::nullopt;
  return s->text(0);
}

std::vector<LevelEntry> SqliteStore::levelLeaders(int n) {
  Reader reader(*this);
  Use s(*reader, kLevelLeaders);
  s->bind(1, std::int64_t(n));
  std::vector<LevelEntry> out;
  while (s->step()) {
    out.push_back(levelEntry(s));
    // The query returns one row per level, its first place, so the position in this list is not a
    // rank.
    out.back().rank = 1;
  }
  return out;
}

std::optional<ClaimedRun> SqliteStore::claimRun(const std::string& owner, double leaseSeconds) {
  std::optional<ClaimedRun> claimed;
  write([&](Connection& c) {
    Use s(c, kClaimRun);
    // Lease times are whole milliseconds: 1.5 seconds become 1500, and a fraction of a millisecond
    // is dropped.
    s->bind(1, owner).bind(2, std::int64_t(leaseSeconds * 1000));
    // No row means that nothing is waiting, and the result stays empty; a database error throws
    // from step instead. The attempts value returned already counts this claim, so a first try
    // reads 1.
    if (!s->step()) return;
    claimed = ClaimedRun{s->integer(0), s->text(1), s->integer(2), s->integer(3), int(s->integer(4))};
    while (s->step()) {
    }
  });
  return claimed;
}

bool SqliteStore::renewLease(std::int64_t runId, const std::string& owner, double leaseSeconds) {
  bool held = false;
  write([&](Connection& c) {
    Use s(c, kRenewLease);
    s->bind(1, runId).bind(2, owner).bind(3, std::int64_t(leaseSeconds * 1000));
    if (s->run() != SQLITE_DONE) fail(c.handle(), "renew lease");
    // False tells the owner that the run is settled or has passed to another, so its work no
    // longer counts.
    held = sqlite3_changes(c.handle()) == 1;
  });
  return held;
}

bool SqliteStore::finishRun(std::int64_t runId, const std::string& owner, bool verified, const std::string& reason) {
  bool held = false;
  write([&](Connection& c) {
    {
      Use s(c, kFinishRun);
      s->bind(1, runId).bind(2, owner).bind(3, std::string(verified ? "verified" : "rejected")).bind(4, reason);
      if (s->run() != SQLITE_DONE) fail(c.handle(), "finish run");
      // Read at once, because the next statement that changes rows replaces the count.
      held = sqlite3_changes(c.handle()) == 1;
    }
    // A late verdict from an owner that lost the run must change neither the level board nor the
    // records.
    if (!held) return;
    // This has to come before the pruning, which keeps only records that level_bests points to. If
    // a run of 60500 ms beats a best of 61000 ms, the entry moves to the new run first and the old
    // record is then emptied; the other way round, the new record would be lost.
    if (verified) {
      Use s(c, kRaiseLevelBest);
      s->bind(1, runId);
      if (s->run() != SQLITE_DONE) fail(c.handle(), "level best");
    }
    // Runs for a rejected run too, whose own record is then emptied.
    Use s(c, kPruneRecords);
    s->bind(1, runId);
    if (s->run() != SQLITE_DONE) fail(c.handle(), "prune records");
  });
  return held;
}

void SqliteStore::releaseRun(std::int64_t runId, const std::string& owner, double retrySeconds) {
  write([&](Connection& c) {
    Use s(c, kReleaseRun);
    s->bind(1, runId).bind(2, owner).bind(3, std::int64_t(retrySeconds * 1000));
    // Changing no row is not an error here: the run was settled or taken over, and there is
    // nothing left to release.
    if (s->run() != SQLITE_DONE) fail(c.handle(), "release run");
  });
}

bool SqliteStore::healthy() {
  try {
    Reader reader(*this);
    // A count gives a row even for an empty table, so this tests whether the file can be read, not
    // what it holds. It needs a connection from the pool, so it can wait while all are in use.
    Use s(*reader, "SELECT COUNT(*) FROM counters");
    return s->step();
  } catch (const StoreError&) {
    return false;
  }
}

bool SqliteStore::probeWrite() {
  try {
    // Goes through the same path as real changes, so a full disk or a locked file shows up here.
    // The fixed id 1 keeps the table at a single row however often it is called.
    write([](Connection& c) {
      c.exec("INSERT INTO health (id, checked_at) VALUES (1, unixepoch()) "
             "ON CONFLICT (id) DO UPDATE SET checked_at = excluded.checked_at");
    });
    return true;
  } catch (const StoreError&) {
    return false;
  }
}

}  // namespace scores
