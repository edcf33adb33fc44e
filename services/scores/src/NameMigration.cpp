/*
 * Rewrites stored player names and their two unique keys in SQLite or PostgreSQL, chosen from the
 * database setting. Both paths take a lock, stop if the recorded version is current, read the
 * players in id order and let planChanges work out the new values in memory. They then write in
 * two passes, first parking the keys of the rows to change and then setting the final ones, and
 * record the version in the same transaction. The players table, with its name_shape column, must
 * exist beforehand.
 */
#include "NameMigration.h"

#include <sqlite3.h>

#include <pqxx/pqxx>
#include <unordered_set>
#include <vector>

#include "Config.h"
#include "JsonLog.h"
#include "Rules.h"
#include "Store.h"

namespace scores {

namespace {

// Both migrations insert this number as a literal 2; the two must agree, since a lower recorded
// version would make every start migrate again.
constexpr int kNameRulesVersion = 2;  // 1: case folding only; 2: NFKC, spoof checks, skeleton keys

struct StoredName {
  std::int64_t id = 0;
  std::string name, key, shape;  // shape empty: none yet
};

struct Change {
  std::int64_t id = 0;
  std::string name, key, shape;
};

// Today's name and key for every stored name, oldest player first: the first to take a key
// keeps it.
std::vector<Change> planChanges(const std::vector<StoredName>& stored, int& replaced) {
  std::unordered_set<std::string> keys, shapes;
  // A name is free only if neither of its keys is taken; matching an older player in just one of
  // them is enough to be replaced.
  auto available = [&](const NameKeys& k) { return !keys.count(k.key) && !shapes.count(k.shape); };
  std::vector<Change> changes;
  replaced = 0;
  for (const StoredName& s : stored) {
    rules::NameCheck check = rules::checkName(s.name);
    std::string name = check.error.empty() ? check.name : std::string();
    NameKeys k = rules::nameKeys(name);
    // Runs when the name was refused (empty here) or a key is taken. Player 7 is tried as "Rider
    // 7", then "Rider 7-2", "Rider 7-3" and so on, because an earlier row may already hold such a
    // name; the player counts as replaced once, on the first try.
    for (int n = 1; name.empty() || !available(k); ++n) {
      name = "Rider " + std::to_string(s.id) + (n > 1 ? "-" + std::to_string(n) : "");
      k = rules::nameKeys(name);
      if (n == 1) ++replaced;
    }
    // Keys are claimed for unchanged rows too, so no later player can be given one that stays in
    // the table.
    keys.insert(k.key);
    shapes.insert(k.shape);
    if (name != s.name || k.key != s.key || k.shape != s.shape) changes.push_back({s.id, name, k.key, k.shape});
  }
  return changes;
}

// A key no name can have (names hold no control characters), to park a row's key while the
// keys around it change.
std::string parkedKey(std::int64_t id) { return "\x01" + std::to_string(id); }

void logDone(size_t players, size_t changed, int replaced) {
  logLine({{"event", "names_migrated"}, {"players", players}, {"changed", changed}, {"replaced", replaced}});
}

class SqliteDb {
 public:
  explicit SqliteDb(const std::string& path) {
    // Without the create flag, a missing file is an error rather than a new empty database.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) fail("open");
    sqlite3_busy_timeout(db_, 5000);
  }
  ~SqliteDb() { sqlite3_close(db_); }
  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) fail(sql);
    return s;
  }
  void step(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    // Reset at once, so that the caller can bind the next row to the same statement.
    sqlite3_reset(s);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail("update");
  }
  [[noreturn]] void fail(const char* what) {
    throw StoreError(std::string("name migration: ") + what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
  }

 private:
  sqlite3* db_ = nullptr;
};

void migrateSqlite(const std::string& path) {
  SqliteDb db(path);
  // Takes the write lock before the version is read. A second instance waits here, up to the busy
  // timeout of 5 seconds, and then sees the version the first one recorded.
  db.exec("BEGIN IMMEDIATE");
  db.exec("CREATE TABLE IF NOT EXISTS name_rules (version INTEGER NOT NULL)");
  // An empty table counts as version 1, which is below 2, so the migration runs.
  sqlite3_stmt* version = db.prepare("SELECT COALESCE(MAX(version), 1) FROM name_rules");
  const bool current = sqlite3_step(version) == SQLITE_ROW && sqlite3_column_int(version, 0) >= kNameRulesVersion;
  sqlite3_finalize(version);
  if (current) return db.exec("COMMIT");
  std::vector<StoredName> stored;
  sqlite3_stmt* all = db.prepare("SELECT id, name, name_key, COALESCE(name_shape, '') FROM players ORDER BY id");
  auto text = [&](int col) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(all, col))); };
  while (sqlite3_step(all) == SQLITE_ROW) stored.push_back({sqlite3_column_int64(all, 0), text(1), text(2), text(3)});
  sqlite3_finalize(all);
  int replaced = 0;
  const std::vector<Change> changes = planChanges(stored, replaced);
  // Uniqueness is checked as each row is updated. If player 3 is to take a key that player 5 still
  // holds until its own update, writing the final keys directly would fail; parking every changed
  // row first frees all the old keys.
  sqlite3_stmt* park = db.prepare("UPDATE players SET name_key = ?2, name_shape = ?2 WHERE id = ?1");
  for (const Change& c : changes) {
    const std::string parked = parkedKey(c.id);
    sqlite3_bind_int64(park, 1, c.id);
    sqlite3_bind_text(park, 2, parked.data(), int(parked.size()), SQLITE_TRANSIENT);
    db.step(park);
  }
  sqlite3_finalize(park);
  sqlite3_stmt* set = db.prepare("UPDATE players SET name = ?2, name_key = ?3, name_shape = ?4 WHERE id = ?1");
  for (const Change& c : changes) {
    sqlite3_bind_int64(set, 1, c.id);
    sqlite3_bind_text(set, 2, c.name.data(), int(c.name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(set, 3, c.key.data(), int(c.key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(set, 4, c.shape.data(), int(c.shape.size()), SQLITE_TRANSIENT);
    db.step(set);
  }
  sqlite3_finalize(set);
  db.exec("INSERT INTO name_rules VALUES (2)");
  db.exec("COMMIT");
  logDone(stored.size(), changes.size(), replaced);
}

void migratePostgres(const std::string& url) {
  try {
    pqxx::connection c(url);
    pqxx::work tx(c);
    // Held until the transaction ends, so instances starting together pass one at a time and the
    // later ones find the version row.
    tx.exec("SELECT pg_advisory_xact_lock(727100018)");
    tx.exec("CREATE TABLE IF NOT EXISTS name_rules (version INTEGER NOT NULL)");
    // Returning without a commit rolls back and releases the lock; nothing is lost, as a recorded
    // version means the table already existed.
    if (tx.exec("SELECT COALESCE(MAX(version), 1) FROM name_rules")[0][0].as<int>() >= kNameRulesVersion) return;
    std::vector<StoredName> stored;
    for (const auto& row : tx.exec("SELECT id, name, name_key, COALESCE(name_shape, '') FROM players ORDER BY id"))
      stored.push_back({row[0].as<std::int64_t>(), row[1].as<std::string>(), row[2].as<std::string>(),
                        row[3].as<std::string>()});
    int replaced = 0;
    const std::vector<Change> changes = planChanges(stored, replaced);
    for (const Change& ch : changes)
      tx.exec_params("UPDATE players SET name_key = $2, name_shape = $2 WHERE id = $1", ch.id, parkedKey(ch.id));
    for (const Change& ch : changes)
      tx.exec_params("UPDATE players SET name = $2, name_key = $3, name_shape = $4 WHERE id = $1", ch.id, ch.name,
                     ch.key, ch.shape);
    tx.exec("INSERT INTO name_rules VALUES (2)");
    tx.commit();
    logDone(stored.size(), changes.size(), replaced);
  } catch (const StoreError&) {
    throw;
  } catch (const std::exception& e) {
    throw StoreError(std::string("name migration: ") + e.what());
  }
}

}  // namespace

void migrateNames(const std::string& database) {
  const DatabaseTarget t = databaseTarget(database);
  if (t.postgres) migratePostgres(t.location);
  else migrateSqlite(t.location);
}

}  // namespace scores
