#pragma once
// The game's side of the online leaderboard. All network work happens on a worker thread of its
// own; what it learns reaches the game only through the injected poster, which runs calls on the
// main thread (Engine::post in the game). Nothing here blocks the caller.
//
// Scores go through a durable outbox: queued on disk first, sent when the service answers,
// retried with growing pauses (1 s doubling to 60 s, each a little random) while it does not.
// Each queued score carries an id of its own, so a retry after a lost reply is stored once. Best
// runs (race records) go the same way, each under a post id of its own.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "leaderboard/BoardView.h"
#include "leaderboard/Outbox.h"
#include "leaderboard/ScoresTransport.h"

namespace emberwing {

inline constexpr char kUnreadableReplyText[] = "Leaderboard: the service sent a reply that could not be read";
inline constexpr char kRunRefusedText[] = "Leaderboard: the service refused a run; it was dropped";

// The answer to a download of a level's record.
struct RecordReply {
  enum class Kind {
    Ready,          // `text` is what the service sent, not yet read as a record
    NoRecord,       // no verified run on the level
    TooLarge,       // the reply passed the size bound
    Unreadable,     // an answer that is not a record
    Offline,        // no answer
    NotConfigured,  // no service
  };
  Kind kind = Kind::Offline;
  int level = 0;
  std::string text;
};

class LeaderboardClient {
 public:
  using Poster = std::function<void(std::function<void()>)>;
  struct Settings {
    std::filesystem::path outboxFile;  // empty: in memory only
    std::chrono::milliseconds firstRetry{1000};
    std::chrono::milliseconds maxRetry{60000};
    int topCount = 10;
    int neighbours = 2;
  };

  // A null transport means no service is configured: the board says so and nothing is sent.
  LeaderboardClient(Settings settings, std::unique_ptr<ScoresTransport> transport, Poster poster);
  // Stops the worker: abandons a request under way and writes the outbox.
  ~LeaderboardClient();
  LeaderboardClient(const LeaderboardClient&) = delete;
  LeaderboardClient& operator=(const LeaderboardClient&) = delete;

  // --- main thread
  // Registers the player under `name`, or renames them when already registered.
  void chooseName(const std::string& name);
  // The completion points now; queued for posting when above every value queued before.
  void scoreReached(int completedScore);
  // Asks for the board (top entries and the player's neighbours), and the level's board when one
  // is shown.
  void refresh();
  // A race kept as the new best of its layout and dragon: queued (on disk before any attempt to
  // send) to be posted as the player's run on `level`, once registered.
  void runKept(std::string record, int level, int dragon, std::int64_t timeMs);
  // Shows the board of `level` (its best times, the player's standing) from now on; 0: none.
  void showLevel(int level);
  // Downloads the record of the level's best verified run, once (no retries: the player asked and
  // is told); `done` runs on the main thread with the answer.
  void fetchRecord(int level, std::function<void(RecordReply)> done);
  // The latest view delivered to the main thread, and a counter that changes with it.
  const BoardView& view() const { return shared_->view; }
  std::uint64_t viewVersion() const { return shared_->version; }

 private:
  struct Shared {  // main thread only
    BoardView view;
    std::uint64_t version = 0;
    std::uint64_t namesAsked = 0;  // chooseName calls so far
    std::uint64_t levelsAsked = 0;  // showLevel calls so far
  };
  struct Commands {
    std::optional<std::string> name;
    std::uint64_t nameNumber = 0;  // which chooseName call `name` came from
    std::vector<int> scores;
    struct Run {
      std::string record;
      int level, dragon;
      std::int64_t timeMs;
    };
    std::vector<Run> runs;
    std::optional<int> level;
    std::uint64_t levelNumber = 0;  // which showLevel call `level` came from
    struct RecordAsk {
      int level;
      std::function<void(RecordReply)> done;
    };
    std::vector<RecordAsk> records;
    bool refresh = false;
    bool stop = false;
  };
  using Clock = std::chrono::steady_clock;

  void run();
  void serve();
  bool waitForWork(Commands& out);
  bool networkWorkDue() const;
  void doNetworkWork();
  // Retry: no answer, try again later. Unreadable: an answer that is not what was asked for;
  // said once in the log, and tried again later as when there is no answer.
  enum class Outcome { Done, Retry, Unreadable };
  Outcome sendName();
  Outcome sendPost();
  Outcome sendRun();
  Outcome fetchBoard();
  Outcome fetchLevel();
  RecordReply downloadRecord(int level);
  void takeCommands(Commands& c);
  bool deliveriesWaiting() const;
  std::optional<Outcome> unanswered(const HttpReply& r);
  void forgetIdentity();
  void publish();
  static void awaitName(BoardView& v);

  const Settings settings_;
  std::unique_ptr<ScoresTransport> transport_;
  Poster poster_;
  std::shared_ptr<Shared> shared_;

  std::mutex mutex_;  // guards commands_
  std::condition_variable wake_;
  Commands commands_;

  // --- worker thread only
  Outbox outbox_;
  std::optional<std::string> pendingName_;
  std::uint64_t namesTaken_ = 0;  // the last chooseName call the worker has seen
  std::string nameError_;
  bool wantBoard_ = false;
  bool boardLoaded_ = false;
  bool offline_ = false;
  bool unreadable_ = false;  // the last answer could not be read
  std::chrono::milliseconds backoff_;
  Clock::time_point retryAt_{};
  std::vector<BoardRow> top_, around_;
  int levelShown_ = 0;
  std::uint64_t levelsTaken_ = 0;  // the last showLevel call the worker has seen
  bool wantLevel_ = false;
  LevelBoard levelBoard_;
  std::mt19937 rng_{std::random_device{}()};

  std::thread worker_;  // last: starts after everything it uses
};

}  // namespace emberwing
