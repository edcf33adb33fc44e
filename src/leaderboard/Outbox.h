#pragma once
// What the leaderboard client keeps on disk, in one small file next to the preference store:
// the player's identity on the service (id, secret token, name), the scores not yet delivered,
// and the highest score ever queued (so a score is queued once, even across restarts).
// Every change is written durably before the client acts on it. The file is private (0600):
// the token lets anyone post as the player.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace emberwing {

struct PendingPost {
  std::string postId;  // chosen here once; the service stores a post id only once
  int score = 0;
};

class Outbox {
 public:
  // An empty path keeps everything in memory (tests, no preference file).
  explicit Outbox(std::filesystem::path file);

  // Reads the file. A missing file is an empty outbox; an unreadable one is set aside
  // (file.corrupt) and the outbox starts empty. Logs what it did.
  void load();
  // Durable write; false (logged once) when it fails, and the change stays in memory.
  bool save();

  bool registered() const { return playerId != 0; }
  // Queues `score` when it is above every score queued before; true when it did.
  bool queue(int score);
  void dropFront() { pending.erase(pending.begin()); }

  std::int64_t playerId = 0;
  std::string token;
  std::string name;
  std::vector<PendingPost> pending;
  int queuedUpTo = -1;

  static std::string newPostId();

 private:
  std::filesystem::path file_;
  bool saveFailureLogged_ = false;
};

}  // namespace emberwing
