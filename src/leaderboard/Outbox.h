#pragma once
// What the leaderboard client keeps on disk, in one small file next to the preference store:
// the player's identity on the service (id, secret token, name), the scores not yet delivered,
// the highest score ever queued (so a score is queued once, even across restarts), and the best
// runs not yet delivered. A run's record (hundreds of KiB) is a file of its own in the folder
// "leaderboard-runs" beside it, written before the run is listed and removed once it is not.
// Every change is written durably before the client acts on it. The file is private (0600):
// the token lets anyone post as the player.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emberwing {

struct PendingPost {
  std::string postId;  // chosen here once; the service stores a post id only once
  int score = 0;
};

// Scores waiting at most (each above the one before: more would mean thousands of levels played offline).
inline constexpr std::size_t kMaxPendingPosts = 10000;

struct PendingRun {
  std::string postId;  // as for scores: the service stores a run once per post id
  int level = 1;
  int dragon = 1;
  std::int64_t timeMs = 0;
  std::string record;  // the record's text, held here only when there is no file to hold it
};

// Runs waiting at most: a run replaces the one waiting for its level and dragon (it is faster),
// so only a player who sets bests on more than this many levels offline loses the oldest.
inline constexpr std::size_t kMaxPendingRuns = 32;
// A race record as the game writes it is at most this large (RaceRecord::kMaxBytes).
inline constexpr std::size_t kMaxRunRecordBytes = std::size_t(4) << 20;
inline constexpr char kRunsFolderName[] = "leaderboard-runs";

// What the file holds.
struct OutboxContents {
  std::int64_t playerId = 0;
  std::string token;
  std::string name;
  std::vector<PendingPost> pending;
  int queuedUpTo = -1;
  std::vector<PendingRun> runs;  // oldest first; `record` is not part of the file
};

// The contents of an outbox file's text, when every field is there with its type and in range;
// nothing otherwise (the whole file is then set aside: a half-read identity could post as no one).
std::optional<OutboxContents> readOutboxText(std::string_view text);
// Far above any real outbox (an identity and a handful of scores): a larger file is not read, and
// none larger is written.
inline constexpr std::size_t kMaxOutboxBytes = std::size_t(1) << 20;

// The file's text for `o`; readOutboxText reads it back as the same.
std::string outboxText(const OutboxContents& o, bool indented = true);

class Outbox : public OutboxContents {
 public:
  // An empty path keeps everything in memory (tests, no preference file).
  explicit Outbox(std::filesystem::path file);

  // Reads the file, a regular file only and never waiting to open it. A missing file is an empty
  // outbox; an unreadable, oversized or mistyped one is set aside (file.corrupt-N) and the outbox
  // starts empty, with no identity; something not a regular file is left alone and never
  // written. Logs what it did, once.
  void load();
  // Durable write; false (logged once) when it fails, and the change stays in memory.
  bool save();

  bool registered() const { return playerId != 0; }
  // Queues `score` when it is above every score queued before; true when it did.
  bool queue(int score);
  void dropFront() { pending.erase(pending.begin()); }

  // Queues a best run: its record is written to a file of its own first (kept in memory when that
  // fails), then it takes the place of a run waiting for the same level and dragon, or, the queue
  // full, of the oldest. save() lists it and removes the records no longer listed.
  void queueRun(std::string record, int level, int dragon, std::int64_t timeMs);
  // The record text of a queued run; nothing when its file is gone or unreadable.
  std::optional<std::string> runRecord(const PendingRun& run) const;
  void dropFrontRun();
  static std::string newPostId();

 private:
  std::string boundedText();
  std::filesystem::path runsFolder() const;
  std::filesystem::path runFile(const std::string& postId) const;
  void dropRun(std::size_t index);
  void loadRuns();
  void removeUnlistedRuns() const;

  std::filesystem::path file_;
  bool kept_ = true;  // false: the path is not a regular file, and the outbox lives in memory
  bool saveFailureLogged_ = false;
  bool runWriteFailureLogged_ = false;
  std::vector<std::string> unlisted_;  // post ids of records to remove once the file no longer lists them
};

}  // namespace emberwing
