#pragma once
// The board in PostgreSQL, for several service instances behind a load balancer: they share the
// tables, and the order of equal scores comes from one database sequence. Each instance keeps a
// small pool of connections; a broken connection is replaced on its next use.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Store.h"

namespace scores {

class PostgresStore : public Store {
 public:
  // `url` is a libpq connection string ("postgresql://user@host/db" or "host=... dbname=...").
  // Creates the tables when missing. Throws StoreError when the database cannot be reached.
  PostgresStore(const std::string& url, int connections);
  ~PostgresStore() override;

  RegisterResult registerPlayer(const std::string& name, const NameKeys& keys, const std::string& tokenHash) override;
  RenameStatus rename(std::int64_t id, const std::string& name, const NameKeys& keys) override;
  std::optional<PlayerRecord> player(std::int64_t id) override;
  PostResult postScore(std::int64_t id, const std::string& postId, int score) override;
  std::vector<Entry> top(int n) override;
  std::optional<Standing> standing(std::int64_t id, int neighbours) override;
  bool healthy() override;
  bool probeWrite() override;
  const char* kind() const override { return "postgres"; }

 private:
  class Connection;  // a pqxx connection with this store's prepared statements
  class Lease;
  std::unique_ptr<Connection> connect();
  template <class Fn>
  auto withConnection(Fn&& fn);
  // Whether the best-score changes are due to be folded into the per-score counts (once a
  // second); true at most once per interval.
  bool foldDue();

  const std::string url_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
  int free_ = 0;  // connections not in use (idle ones plus slots not yet connected)
  std::chrono::steady_clock::time_point lastFold_{};
};

}  // namespace scores
