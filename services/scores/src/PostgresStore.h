#pragma once
// The board in PostgreSQL, for several service instances behind a load balancer: they share the
// tables, and the order of equal scores comes from one database sequence. Each instance keeps a
// small pool of connections; a broken connection is replaced on its next use.
//
// Posts go through several writer connections that commit whatever posts are waiting in one
// transaction (see GroupCommit): one flush of the database's log then acknowledges many. A batch
// takes its players' row locks in ascending id order, so batches of several writers and several
// instances never wait on each other in a cycle. Registrations and renames, rare and able to wait
// on each other's names, each keep a transaction of their own.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GroupCommit.h"
#include "Store.h"

namespace pqxx {
class transaction_base;
}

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
  RunPostResult postRun(const RunPost& run) override;
  std::optional<RunInfo> run(std::int64_t runId) override;
  std::vector<LevelEntry> levelTop(int level, int n) override;
  std::optional<LevelEntry> levelStanding(int level, std::int64_t playerId) override;
  std::optional<std::string> levelRecord(int level) override;
  std::vector<LevelEntry> levelLeaders(int n) override;
  std::optional<ClaimedRun> claimRun(const std::string& owner, double leaseSeconds) override;
  bool renewLease(std::int64_t runId, const std::string& owner, double leaseSeconds) override;
  bool finishRun(std::int64_t runId, const std::string& owner, bool verified, const std::string& reason) override;
  void releaseRun(std::int64_t runId, const std::string& owner, double retrySeconds) override;
  bool healthy() override;
  bool probeWrite() override;
  const char* kind() const override { return "postgres"; }

  // Stores `posts` from the calling thread alone, `batchSize` to a transaction, through the same
  // statements and commits as the writers but with no queue and no hand-offs: what the database
  // itself allows. Not for use while the store serves requests.
  std::vector<PostResult> postInBatches(const std::vector<PostRequest>& posts, size_t batchSize);

 private:
  class Connection;  // a pqxx connection with this store's prepared statements
  class Lease;
  using Writes = GroupCommit<pqxx::transaction_base>;
  std::unique_ptr<Connection> connect();
  template <class Fn>
  auto withConnection(Fn&& fn);
  void commitBatch(Writes::Batch& batch, int writer);
  void commitEachAlone(Writes::Batch& batch, int writer);
  // Whether the best-score changes are due to be folded into the per-score counts (once a
  // second); true at most once per interval.
  bool foldDue();

  const std::string url_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
  int free_ = 0;  // connections not in use (idle ones plus slots not yet connected)
  std::chrono::steady_clock::time_point lastFold_{};

  std::vector<std::unique_ptr<Connection>> writers_;  // one per writer slot; empty until first used
  std::unique_ptr<Writes> writes_;
};

}  // namespace scores
