#pragma once
// What the leaderboard client keeps on disk, in one small file next to the preference store:
// the player's identity on the service (id, secret token, name), the scores not yet delivered,
// and the highest score ever queued (so a score is queued once, even across restarts).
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

// What the file holds.
struct OutboxContents {
  std::int64_t playerId = 0;
  std::string token;
  std::string name;
  std::vector<PendingPost> pending;
  int queuedUpTo = -1;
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

  static std::string newPostId();

 private:
  std::string boundedText();

  std::filesystem::path file_;
  bool kept_ = true;  // false: the path is not a regular file, and the outbox lives in memory
  bool saveFailureLogged_ = false;
};

}  // namespace emberwing
