#include "SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>

namespace scores {

namespace {

const char* const kSchema = R"sql(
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
)sql";

[[noreturn]] void fail(sqlite3* db, const char* what) {
  throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

// A prepared statement kept for the connection's lifetime; reset after each use.
class SqliteStore::Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
      fail(db, "prepare");
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, std::int64_t v) {
    check(sqlite3_bind_int64(stmt_, i, v));
    return *this;
  }
  Statement& bind(int i, const std::string& v) {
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
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    return rc;
  }
  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  std::string text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, size_t(sqlite3_column_bytes(stmt_, col))) : std::string();
  }
  void reset() {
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

struct SqliteStore::Cache {
  std::map<const char*, std::unique_ptr<Statement>> statements;
};

namespace {

// Resets a statement when the scope ends, so it never holds a read lock past its use.
template <class S>
struct Use {
  S& s;
  explicit Use(S& st) : s(st) {}
  ~Use() { s.reset(); }
  S* operator->() { return &s; }
};

// BEGIN IMMEDIATE ... COMMIT, rolled back if the scope ends early (an exception).
template <class Store>
class Transaction {
 public:
  explicit Transaction(Store& st) : st_(st) { st_.exec("BEGIN IMMEDIATE"); }
  ~Transaction() {
    if (!done_) {
      try {
        st_.exec("ROLLBACK");
      } catch (const StoreError&) {
      }
    }
  }
  void commit() {
    st_.exec("COMMIT");
    done_ = true;
  }

 private:
  Store& st_;
  bool done_ = false;
};

const char* const kPlayer = "SELECT id, name, token_hash, best FROM players WHERE id = ?1";
const char* const kInsertPlayer = "INSERT INTO players (name, name_key, token_hash) VALUES (?1, ?2, ?3)";
const char* const kRename = "UPDATE players SET name = ?2, name_key = ?3 WHERE id = ?1";
const char* const kBest = "SELECT best, reached FROM players WHERE id = ?1";
const char* const kPostById = "SELECT score FROM posts WHERE player_id = ?1 AND post_id = ?2";
const char* const kInsertPost = "INSERT INTO posts (player_id, post_id, score) VALUES (?1, ?2, ?3)";
const char* const kNextReach = "UPDATE counters SET value = value + 1 WHERE name = 'reach' RETURNING value";
const char* const kRaiseBest = "UPDATE players SET best = ?2, reached = ?3 WHERE id = ?1";
const char* const kTop =
    "SELECT id, name, best FROM players WHERE best IS NOT NULL ORDER BY best DESC, reached ASC LIMIT ?1";
const char* const kAheadCount =
    "SELECT COUNT(*) FROM players WHERE best IS NOT NULL AND (best > ?1 OR (best = ?1 AND reached < ?2))";
const char* const kAbove =
    "SELECT id, name, best FROM players WHERE best IS NOT NULL AND (best > ?1 OR (best = ?1 AND reached < ?2)) "
    "ORDER BY best ASC, reached DESC LIMIT ?3";
const char* const kBelow =
    "SELECT id, name, best FROM players WHERE best IS NOT NULL AND (best < ?1 OR (best = ?1 AND reached > ?2)) "
    "ORDER BY best DESC, reached ASC LIMIT ?3";

}  // namespace

SqliteStore::SqliteStore(const std::string& path) : cache_(std::make_unique<Cache>()) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("cannot open " + path + ": " + msg);
  }
  try {
    sqlite3_busy_timeout(db_, 5000);  // another process (a backup) may hold the file briefly
    exec("PRAGMA journal_mode = WAL");
    if (journalMode() != "wal") throw StoreError("the database cannot use a write-ahead log: " + path);
    exec("PRAGMA synchronous = FULL");
    exec("PRAGMA foreign_keys = ON");
    exec(kSchema);
  } catch (...) {
    cache_.reset();
    sqlite3_close(db_);
    throw;
  }
}

SqliteStore::~SqliteStore() {
  cache_.reset();  // statements before the connection
  sqlite3_close(db_);
}

void SqliteStore::exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw StoreError(msg);
  }
}

SqliteStore::Statement& SqliteStore::prepared(const char* sql) {
  auto& slot = cache_->statements[sql];
  if (!slot) slot = std::make_unique<Statement>(db_, sql);
  return *slot;
}

int SqliteStore::synchronousLevel() {
  std::lock_guard lock(mutex_);
  Use s(prepared("PRAGMA synchronous"));
  return s->step() ? int(s->integer(0)) : -1;
}

std::string SqliteStore::journalMode() {
  Use s(prepared("PRAGMA journal_mode"));
  return s->step() ? s->text(0) : std::string();
}

RegisterResult SqliteStore::registerPlayer(const std::string& name, const std::string& nameKey,
                                           const std::string& tokenHash) {
  std::lock_guard lock(mutex_);
  Use s(prepared(kInsertPlayer));
  s->bind(1, name).bind(2, nameKey).bind(3, tokenHash);
  const int rc = s->run();
  if (rc == SQLITE_CONSTRAINT) return {RegisterStatus::NameTaken, 0};
  if (rc != SQLITE_DONE) fail(db_, "register");
  return {RegisterStatus::Ok, sqlite3_last_insert_rowid(db_)};
}

RenameStatus SqliteStore::rename(std::int64_t id, const std::string& name, const std::string& nameKey) {
  std::lock_guard lock(mutex_);
  Use s(prepared(kRename));
  s->bind(1, id).bind(2, name).bind(3, nameKey);
  const int rc = s->run();
  if (rc == SQLITE_CONSTRAINT) return RenameStatus::NameTaken;
  if (rc != SQLITE_DONE) fail(db_, "rename");
  return sqlite3_changes(db_) == 0 ? RenameStatus::NoSuchPlayer : RenameStatus::Ok;
}

std::optional<PlayerRecord> SqliteStore::player(std::int64_t id) {
  std::lock_guard lock(mutex_);
  Use s(prepared(kPlayer));
  s->bind(1, id);
  if (!s->step()) return std::nullopt;
  PlayerRecord p{s->integer(0), s->text(1), s->text(2), std::nullopt};
  if (!s->isNull(3)) p.best = int(s->integer(3));
  return p;
}

PostResult SqliteStore::postScore(std::int64_t id, const std::string& postId, int score) {
  std::lock_guard lock(mutex_);
  Transaction tx(*this);
  std::optional<int> best;
  {
    Use s(prepared(kBest));
    s->bind(1, id);
    if (!s->step()) return {PostStatus::NoSuchPlayer, 0, false};
    if (!s->isNull(0)) best = int(s->integer(0));
  }
  {
    Use s(prepared(kPostById));
    s->bind(1, id).bind(2, postId);
    if (s->step()) {
      const bool same = s->integer(0) == score;
      return {same ? PostStatus::Duplicate : PostStatus::Conflict, best.value_or(0), false};
    }
  }
  {
    Use s(prepared(kInsertPost));
    s->bind(1, id).bind(2, postId).bind(3, score);
    if (s->run() != SQLITE_DONE) fail(db_, "post");
  }
  PostResult r{PostStatus::Stored, best.value_or(score), false};
  if (!best || score > *best) {
    std::int64_t reach = 0;
    {
      Use s(prepared(kNextReach));
      if (!s->step()) fail(db_, "reach counter");
      reach = s->integer(0);
    }
    Use s(prepared(kRaiseBest));
    s->bind(1, id).bind(2, score).bind(3, reach);
    if (s->run() != SQLITE_DONE) fail(db_, "raise best");
    r.best = score;
    r.improved = true;
  }
  tx.commit();
  return r;
}

namespace {

template <class S>
std::vector<Entry> readEntries(S& s) {
  std::vector<Entry> out;
  while (s->step()) out.push_back(Entry{0, s->integer(0), s->text(1), int(s->integer(2))});
  return out;
}

}  // namespace

std::vector<Entry> SqliteStore::top(int n) {
  std::lock_guard lock(mutex_);
  Use s(prepared(kTop));
  s->bind(1, n);
  std::vector<Entry> out = readEntries(s);
  for (size_t i = 0; i < out.size(); ++i) out[i].rank = std::int64_t(i) + 1;
  return out;
}

std::optional<Standing> SqliteStore::standing(std::int64_t id, int neighbours) {
  std::lock_guard lock(mutex_);
  exec("BEGIN");  // one snapshot for the rank and both neighbour lists
  struct End {
    SqliteStore* st;
    ~End() {
      try {
        st->exec("COMMIT");
      } catch (const StoreError&) {
      }
    }
  } end{this};
  Standing out;
  std::int64_t reached = 0;
  {
    Use s(prepared(kPlayer));
    s->bind(1, id);
    if (!s->step() || s->isNull(3)) return std::nullopt;
    out.self = Entry{0, s->integer(0), s->text(1), int(s->integer(3))};
  }
  {
    Use s(prepared(kBest));
    s->bind(1, id);
    if (!s->step()) return std::nullopt;
    reached = s->integer(1);
  }
  {
    Use s(prepared(kAheadCount));
    s->bind(1, out.self.score).bind(2, reached);
    out.self.rank = s->step() ? s->integer(0) + 1 : 1;
  }
  {
    Use s(prepared(kAbove));
    s->bind(1, out.self.score).bind(2, reached).bind(3, neighbours);
    out.above = readEntries(s);
    std::reverse(out.above.begin(), out.above.end());
    for (size_t i = 0; i < out.above.size(); ++i)
      out.above[i].rank = out.self.rank - std::int64_t(out.above.size() - i);
  }
  {
    Use s(prepared(kBelow));
    s->bind(1, out.self.score).bind(2, reached).bind(3, neighbours);
    out.below = readEntries(s);
    for (size_t i = 0; i < out.below.size(); ++i) out.below[i].rank = out.self.rank + std::int64_t(i) + 1;
  }
  return out;
}

bool SqliteStore::healthy() {
  std::lock_guard lock(mutex_);
  try {
    Use s(prepared("SELECT 1"));
    return s->step();
  } catch (const StoreError&) {
    return false;
  }
}

}  // namespace scores
