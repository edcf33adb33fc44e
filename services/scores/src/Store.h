#pragma once
// Where the board lives. Two back ends share these semantics (SQLite for one instance, PostgreSQL
// for several instances behind a load balancer); every method is safe to call from many threads.
//
// Ordering of the board: higher best score first; between equal scores, the player who reached
// that score earlier comes first. "Earlier" is the order in which the store accepted the posts
// (a sequence number), not a wall clock, so two instances with skewed clocks still agree.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "NameKeys.h"

namespace scores {

struct Entry {
  std::int64_t rank = 0;  // 1 = top
  std::int64_t playerId = 0;
  std::string name;
  int score = 0;
};

struct PlayerRecord {
  std::int64_t id = 0;
  std::string name;
  std::string tokenHash;     // hex SHA-256 of the player's token
  std::optional<int> best;   // none until the first post
};

enum class RegisterStatus { Ok, NameTaken };
struct RegisterResult {
  RegisterStatus status = RegisterStatus::Ok;
  std::int64_t id = 0;
};

enum class RenameStatus { Ok, NameTaken, NoSuchPlayer };

enum class PostStatus {
  Stored,      // a new post; `best` is the player's best after it
  Duplicate,   // this post id was already stored with the same score: nothing changed
  Conflict,    // this post id was already stored with a different score
  NoSuchPlayer,
};
struct PostResult {
  PostStatus status = PostStatus::Stored;
  int best = 0;
  bool improved = false;  // the post raised the player's best
};

// One post as the request handler hands it to the store.
struct PostRequest {
  std::int64_t playerId = 0;
  std::string postId;
  int score = 0;
};

struct Standing {
  Entry self;
  std::vector<Entry> above;  // nearest last: above.back() is the entry just above `self`
  std::vector<Entry> below;  // nearest first
};

// Posted races. A run is stored "pending" and stays so until a verifier re-runs it: "verified"
// when the re-run ends on exactly the claimed frames and time, "rejected" (with a reason)
// otherwise. Only verified runs reach the level boards, a player's best per level.
enum class RunState { Pending, Verified, Rejected };
const char* runStateName(RunState s);
RunState runStateFromName(const std::string& name);  // as the stores keep it

struct RunPost {
  std::int64_t playerId = 0;
  std::string postId;
  int level = 0, dragon = 0;
  std::int64_t frames = 0, timeMs = 0;
  std::string record;      // the race record's text
  std::string recordHash;  // hex SHA-256 of it: a repeated post id must carry the same record
};

enum class RunPostStatus { Stored, Duplicate, Conflict, NoSuchPlayer };
struct RunPostResult {
  RunPostStatus status = RunPostStatus::Stored;
  std::int64_t runId = 0;
  RunState state = RunState::Pending;
};

struct RunInfo {
  std::int64_t runId = 0;
  std::int64_t playerId = 0;
  RunState state = RunState::Pending;
  int level = 0, dragon = 0;
  std::int64_t frames = 0, timeMs = 0;
  std::string reason;  // why it was rejected
};

// A player's best verified run on a level.
struct LevelEntry {
  std::int64_t rank = 0;  // 1 = fastest
  std::int64_t playerId = 0;
  std::string name;
  std::int64_t timeMs = 0, frames = 0;
  int dragon = 0;
  std::int64_t runId = 0;
  int level = 0;
};

// A pending run handed to one verifier until its lease runs out.
struct ClaimedRun {
  std::int64_t runId = 0;
  std::string record;
  std::int64_t frames = 0, timeMs = 0;
  int attempts = 0;  // claims so far, this one included
};

// A fault of the database itself (unreachable, disk full): the service answers 503.
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Store {
 public:
  virtual ~Store() = default;
  // `keys` are the name's keys for the uniqueness checks (see rules::nameKeys); a clash on
  // either is NameTaken.
  virtual RegisterResult registerPlayer(const std::string& name, const NameKeys& keys,
                                        const std::string& tokenHash) = 0;
  virtual RenameStatus rename(std::int64_t id, const std::string& name, const NameKeys& keys) = 0;
  virtual std::optional<PlayerRecord> player(std::int64_t id) = 0;
  // Idempotent per (player, postId). A score below the best is stored as a post but keeps the best.
  virtual PostResult postScore(std::int64_t id, const std::string& postId, int score) = 0;
  virtual std::vector<Entry> top(int n) = 0;
  // None for an unknown player or one who has not posted yet.
  virtual std::optional<Standing> standing(std::int64_t id, int neighbours) = 0;
  // Idempotent per (player, postId): the same record again is Duplicate with the first run's id.
  virtual RunPostResult postRun(const RunPost& run) = 0;
  virtual std::optional<RunInfo> run(std::int64_t runId) = 0;
  virtual std::vector<LevelEntry> levelTop(int level, int n) = 0;
  virtual std::optional<LevelEntry> levelStanding(int level, std::int64_t playerId) = 0;
  // The record of the level's fastest verified run.
  virtual std::optional<std::string> levelRecord(int level) = 0;
  // The fastest run of each level that has a verified one, from the lowest level, at most `n`.
  virtual std::vector<LevelEntry> levelLeaders(int n) = 0;

  // The verifiers' work queue, shared by every instance on the database. claimRun takes the
  // oldest pending run whose lease is free or has run out, in one atomic statement, and leases it
  // to `owner` for `leaseSeconds`. renewLease extends a lease the owner still holds (false when
  // it lost it); finishRun settles a run the owner still holds (false when it did not).
  // releaseRun gives a lease back unfinished, so that the run may be claimed again after
  // `retrySeconds`.
  virtual std::optional<ClaimedRun> claimRun(const std::string& owner, double leaseSeconds) = 0;
  virtual bool renewLease(std::int64_t runId, const std::string& owner, double leaseSeconds) = 0;
  virtual bool finishRun(std::int64_t runId, const std::string& owner, bool verified, const std::string& reason) = 0;
  virtual void releaseRun(std::int64_t runId, const std::string& owner, double retrySeconds) = 0;

  // Cheap round trip to the database, for the health endpoint.
  virtual bool healthy() = 0;
  // Writes (and commits) one small heartbeat row: false when the database does not take writes
  // (a full disk, a read-only file, a lock held too long), for the health endpoint.
  virtual bool probeWrite() = 0;
  virtual const char* kind() const = 0;
};

}  // namespace scores
