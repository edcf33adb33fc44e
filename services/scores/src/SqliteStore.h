#pragma once
// The board in one SQLite file: write-ahead log, and every commit flushed to the disk before the
// service answers (synchronous=FULL), so an acknowledged score survives a crash or a power cut.
//
// Writes go through one writer thread that commits whatever requests are waiting in a single
// transaction (each in a savepoint of its own, so one failing request does not undo the others):
// one disk flush then acknowledges many posts. Reads use a small pool of their own connections,
// which the write-ahead log lets run beside the writer.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Store.h"

namespace scores {

class SqliteStore : public Store {
 public:
  // Opens (creating when missing) the database file. Throws StoreError when it cannot.
  explicit SqliteStore(const std::string& path, int readers = 4);
  ~SqliteStore() override;

  RegisterResult registerPlayer(const std::string& name, const NameKeys& keys, const std::string& tokenHash) override;
  RenameStatus rename(std::int64_t id, const std::string& name, const NameKeys& keys) override;
  std::optional<PlayerRecord> player(std::int64_t id) override;
  PostResult postScore(std::int64_t id, const std::string& postId, int score) override;
  std::vector<Entry> top(int n) override;
  std::optional<Standing> standing(std::int64_t id, int neighbours) override;
  bool healthy() override;
  bool probeWrite() override;
  const char* kind() const override { return "sqlite"; }

  // The writer connection's PRAGMA synchronous value (2 = FULL), for tests of the durability settings.
  int synchronousLevel();

  class Connection;  // a database handle with its prepared statements

 private:
  struct Job {
    std::function<void(Connection&)> run;
    std::exception_ptr error;
    bool done = false;
  };
  // Runs `fn` on the writer connection inside the next batch; returns once that batch is on disk.
  void write(const std::function<void(Connection&)>& fn);
  void writerLoop();
  void commitBatch(std::vector<Job*>& batch);
  class Reader;

  std::unique_ptr<Connection> writer_;
  std::mutex jobsMutex_;
  std::condition_variable jobsChanged_;
  std::deque<Job*> jobs_;
  bool stopping_ = false;

  std::mutex readersMutex_;
  std::condition_variable readerFreed_;
  std::vector<std::unique_ptr<Connection>> idleReaders_;

  std::thread writerThread_;  // last: starts once everything above exists
};

}  // namespace scores
