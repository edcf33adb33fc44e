#pragma once
// The board in one SQLite file: write-ahead log, and every commit flushed to the disk before the
// service answers (synchronous=FULL), so an acknowledged score survives a crash or a power cut.
// One connection, used by one request at a time; posts are bound by the disk flush anyway.
#include <memory>
#include <mutex>
#include <string>

#include "Store.h"

struct sqlite3;

namespace scores {

class SqliteStore : public Store {
 public:
  // Opens (creating when missing) the database file. Throws StoreError when it cannot.
  explicit SqliteStore(const std::string& path);
  ~SqliteStore() override;

  RegisterResult registerPlayer(const std::string& name, const std::string& nameKey,
                                const std::string& tokenHash) override;
  RenameStatus rename(std::int64_t id, const std::string& name, const std::string& nameKey) override;
  std::optional<PlayerRecord> player(std::int64_t id) override;
  PostResult postScore(std::int64_t id, const std::string& postId, int score) override;
  std::vector<Entry> top(int n) override;
  std::optional<Standing> standing(std::int64_t id, int neighbours) override;
  bool healthy() override;
  const char* kind() const override { return "sqlite"; }

  // The connection's PRAGMA synchronous value (2 = FULL); for tests of the durability settings.
  int synchronousLevel();
  std::string journalMode();
  // Runs SQL that returns no rows (transaction control, pragmas). Throws StoreError.
  void exec(const char* sql);

 private:
  class Statement;
  Statement& prepared(const char* sql);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

}  // namespace scores
