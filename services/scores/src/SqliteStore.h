#pragma once
// The board in one SQLite file: write-ahead log, and every commit flushed to the disk before the
// service answers (synchronous=FULL), so an acknowledged score survives a crash or a power cut.
//
// Writes go through one writer connection: whatever requests are waiting are committed in a single
// transaction (each in a savepoint of its own, so one failing request does not undo the others), so
// one disk flush acknowledges many posts (see GroupCommit). Reads use a pool of their own
// connections, which the write-ahead log lets run beside the writer: a read never waits for a
// commit, and the pool opens another connection (up to kMaxReaders) rather than keep a read
// waiting for a free one.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GroupCommit.h"
#include "Store.h"

namespace scores {

class SqliteStore : public Store {
 public:
  // Opens (creating when missing) the database file. Throws StoreError when it cannot.
  static constexpr int kMaxReaders = 64;
  // `readers` connections are opened at once; more when reads come together.
  explicit SqliteStore(const std::string& path, int readers = 4);
  ~SqliteStore() override;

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
  const char* kind() const override { return "sqlite"; }

  // Stores `posts` from the calling thread alone, `batchSize` to a transaction, through the same
  // statements and commits as the writer but with no queue and no hand-offs: what the disk itself
  // allows. Not for use while the store serves requests.
  std::vector<PostResult> postInBatches(const std::vector<PostRequest>& posts, size_t batchSize);

  // The writer connection's PRAGMA synchronous value (2 = FULL), for tests of the durability settings.
  int synchronousLevel();

  class Connection;  // a database handle with its prepared statements

 private:
  using Writes = GroupCommit<Connection>;
  // Runs `fn` on the writer connection inside the next batch; returns once that batch is on disk.
  void write(const std::function<void(Connection&)>& fn) { writes_->run(fn); }
  void commitBatch(Writes::Batch& batch);
  class Reader;

  const std::string path_;
  std::unique_ptr<Connection> writer_;

  std::mutex readersMutex_;
  std::condition_variable readerFreed_;
  std::vector<std::unique_ptr<Connection>> idleReaders_;
  int openReaders_ = 0;  // idle and lent, or being opened

  std::unique_ptr<Writes> writes_;
};

}  // namespace scores
