/*
 * Runs the board's network traffic on one worker thread, while the main thread only fills a locked
 * Commands and reads a shared view. A turn of the worker's loop swaps the commands out, folds them
 * into its own state, sends or fetches what is due, and posts a whole new BoardView back through
 * the poster. A want (a pending name, a board, a queued post or run) stays set until it is
 * answered, so a failed turn only sets a retry time and a later one resumes with what is left.
 * Numbered requests keep a view built too early from undoing what the main thread already shows.
 */
#include "leaderboard/LeaderboardClient.h"

#include <algorithm>
#include <random>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "leaderboard/ServiceReplies.h"

namespace emberwing {

using nlohmann::json;

// Members are initialised in the order the header declares them, so settings_ has to stay declared
// ahead of outbox_ and backoff_, which read from it.
LeaderboardClient::LeaderboardClient(Settings settings, std::unique_ptr<ScoresTransport> transport, Poster poster)
    : settings_(std::move(settings)),
      transport_(std::move(transport)),
      poster_(std::move(poster)),
      shared_(std::make_shared<Shared>()),
      outbox_(settings_.outboxFile),
      backoff_(settings_.firstRetry) {
  if (!transport_ || !poster_) return;  // not configured: the view stays NotConfigured
  shared_->view.status = BoardStatus::Loading;
  // From here on worker_.joinable() means "a service is configured"; the methods that hand over
  // commands test it and do nothing, or answer NotConfigured, when it is false.
  worker_ = std::thread([this] { run(); });
}

LeaderboardClient::~LeaderboardClient() {
  if (!worker_.joinable()) return;
  {
    // Set under the lock, so the worker cannot check the commands, miss the stop and then go to
    // sleep on it.
    std::lock_guard lock(mutex_);
    commands_.stop = true;
  }
  wake_.notify_one();
  // After the stop flag: once the abandoned request returns, the worker finds the stop waiting
  // instead of starting over. The join then keeps transport_ and the outbox alive until the worker
  // has finished with them.
  transport_->cancel();
  worker_.join();
}

void LeaderboardClient::chooseName(const std::string& name) {
  if (!worker_.joinable()) return;
  const std::uint64_t number = ++shared_->namesAsked;
  {
    std::lock_guard lock(mutex_);
    // A newer name replaces one the worker has not taken yet, whereas scores and runs are
    // appended, since each of those has to be delivered.
    commands_.name = name;
    commands_.nameNumber = number;
  }
  wake_.notify_one();
  // Shown at once: the name is on its way (no prompt, no old refusal).
  awaitName(shared_->view);
  ++shared_->version;
}

void LeaderboardClient::awaitName(BoardView& v) {
  v.needsName = false;
  v.nameError.clear();
  // Only a player without an id is joining; a rename leaves an existing player on the board.
  v.joining = v.playerId == 0;
}

void LeaderboardClient::scoreReached(int completedScore) {
  if (!worker_.joinable() || completedScore <= 0) return;
  {
    std::lock_guard lock(mutex_);
    commands_.scores.push_back(completedScore);
  }
  wake_.notify_one();
}

void LeaderboardClient::runKept(std::string record, int level, int dragon, std::int64_t timeMs) {
  if (!worker_.joinable() || record.empty()) return;
  {
    std::lock_guard lock(mutex_);
    commands_.runs.push_back({std::move(record), level, dragon, timeMs});
  }
  wake_.notify_one();
}

void LeaderboardClient::showLevel(int level) {
  if (!worker_.joinable()) return;
  const std::uint64_t number = ++shared_->levelsAsked;
  {
    std::lock_guard lock(mutex_);
    // Overwrites a level not yet taken, so stepping quickly from 4 to 7 may fetch only the board
    // of 7.
    commands_.level = level;
    commands_.levelNumber = number;
  }
  wake_.notify_one();
  // Shown at once: the rows of another level must not stand under this one's title.
  shared_->view.level = LevelBoard{level, level > 0 ? LevelBoardState::Loading : LevelBoardState::None, {}, false, {}};
  ++shared_->version;
}

void LeaderboardClient::fetchRecord(int level, std::function<void(RecordReply)> done) {
  if (!worker_.joinable()) {
    // Here `done` runs inside this call, not later through the poster, so a caller must have its
    // own state ready before calling.
    done(RecordReply{RecordReply::Kind::NotConfigured, level, {}});
    return;
  }
  {
    std::lock_guard lock(mutex_);
    commands_.records.push_back({level, std::move(done)});
  }
  wake_.notify_one();
}

void LeaderboardClient::refresh() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    commands_.refresh = true;
  }
  wake_.notify_one();
}

// --- worker thread

void LeaderboardClient::run() {
  // Nothing may leave the worker: an exception here would end the game.
  try {
    serve();
  } catch (const std::exception&) {
    ew::log("Leaderboard: the client stopped after an internal error; the board stays as it is");
  }
}

void LeaderboardClient::serve() {
  outbox_.load();
  // Shows the name and the queued counts loaded from disk before the first request is made.
  publish();
  Commands c;
  while (waitForWork(c)) {
    // Ahead of the stop check, so that scores and runs given just before shutdown still reach the
    // disk. Record asks taken together with a stop are not answered.
    takeCommands(c);
    if (c.stop) break;
    // Downloads do not look at retryAt_: a player is waiting for the answer, even in the middle of
    // a retry pause.
    for (Commands::RecordAsk& ask : c.records) {
      RecordReply reply = downloadRecord(ask.level);
      poster_([done = std::move(ask.done), reply = std::move(reply)]() mutable { done(std::move(reply)); });
    }
    // Asked again because a command also ends the wait. A score that arrives 2 s into an 8 s pause
    // is saved now but sent only when the pause is over.
    if (networkWorkDue()) doNetworkWork();
    publish();
  }
}

void LeaderboardClient::takeCommands(Commands& c) {
  if (c.name) {
    pendingName_ = c.name;
    namesTaken_ = c.nameNumber;
    nameError_.clear();
    // A zero time point lies in the past, which makes the work due at once. backoff_ is left as it
    // is, so if this attempt fails too the pause goes on growing from where it was.
    retryAt_ = {};  // the player asked: try now
  }
  bool queued = false;
  // queue() stands first in the `||`, otherwise the first accepted score would keep the later ones
  // from being queued.
  for (int s : c.scores) queued = outbox_.queue(s) || queued;
  for (Commands::Run& r : c.runs) {
    outbox_.queueRun(std::move(r.record), r.level, r.dragon, r.timeMs);
    queued = true;
  }
  if (queued) outbox_.save();  // on disk before any attempt to send
  if (c.level) {
    levelShown_ = *c.level;
    levelsTaken_ = c.levelNumber;
    levelBoard_ = LevelBoard{levelShown_, levelShown_ > 0 ? LevelBoardState::Loading : LevelBoardState::None, {}, false, {}};
    wantLevel_ = levelShown_ > 0;
    retryAt_ = {};
  }
  if (c.refresh) {
    wantBoard_ = true;
    // Unlike choosing a level, a refresh leaves levelBoard_ alone, so the old rows stay up until
    // new ones arrive.
    wantLevel_ = levelShown_ > 0;
    retryAt_ = {};
  }
}

// Takes the commands given since the last call, or waits for them, or for the next retry.
// False once the client is stopping (the last commands are still in `out`).
bool LeaderboardClient::waitForWork(Commands& out) {
  std::unique_lock lock(mutex_);
  for (;;) {
    const bool given = commands_.name || !commands_.scores.empty() || !commands_.runs.empty() || commands_.level ||
                       !commands_.records.empty() || commands_.refresh || commands_.stop;
    if (given || networkWorkDue()) {
      // Replaces the whole of `out`, so commands of the previous turn cannot run twice. When a
      // retry woke the worker, `out` is simply empty.
      out = std::exchange(commands_, Commands{});
      return true;
    }
    // Must name the same wants as networkWorkDue(). One missing here would leave the worker asleep
    // with no deadline, its retry waiting for the next command.
    const bool waiting = pendingName_ || wantBoard_ || wantLevel_ || deliveriesWaiting();
    if (waiting)
      wake_.wait_until(lock, retryAt_);
    else
      wake_.wait(lock);
  }
}

bool LeaderboardClient::deliveriesWaiting() const {
  // Queued items do not count as work without an identity to send them under; counting them would
  // make the loop spin on work it cannot do.
  return outbox_.registered() && (!outbox_.pending.empty() || !outbox_.runs.empty());
}

bool LeaderboardClient::networkWorkDue() const {
  const bool work = pendingName_ || wantBoard_ || wantLevel_ || deliveriesWaiting();
  return work && Clock::now() >= retryAt_;
}

// The name goes first because posts need the identity it brings, and deliveries go before the
// boards so that the fetched rows can include them. The first outcome other than Done ends the
// turn. Both loops test registered() on each pass: a post that loses the identity returns Done yet
// stays queued, and would otherwise be sent forever.
void LeaderboardClient::doNetworkWork() {
  Outcome o = Outcome::Done;
  try {
    if (pendingName_) o = sendName();
    while (o == Outcome::Done && outbox_.registered() && !outbox_.pending.empty()) o = sendPost();
    while (o == Outcome::Done && outbox_.registered() && !outbox_.runs.empty()) o = sendRun();
    if (o == Outcome::Done && wantBoard_) o = fetchBoard();
    if (o == Outcome::Done && wantLevel_) o = fetchLevel();
  } catch (const std::exception&) {
    o = Outcome::Unreadable;  // out of memory or the like: the board waits and tries again later
  }
  // Logged on the change only; a run of unreadable replies gives one line until some other outcome
  // comes between.
  if (o == Outcome::Unreadable && !unreadable_) ew::log(kUnreadableReplyText);
  unreadable_ = o == Outcome::Unreadable;
  if (o == Outcome::Retry || o == Outcome::Unreadable) {
    // Up to a fifth either way, so that many games that lost the service together do not all
    // come back to it in the same instant.
    std::uniform_real_distribution<double> jitter(0.8, 1.2);
    // With a backoff of 1000 ms the pause falls between 800 and 1200 ms. The jitter comes after
    // the cap, so at the default maximum of 60 s a pause can reach about 72 s.
    retryAt_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(backoff_ * jitter(rng_));
    backoff_ = std::min(backoff_ * 2, settings_.maxRetry);
  } else {
    backoff_ = settings_.firstRetry;
    offline_ = false;
  }
}

// Whether a reply is no answer at all: none, too large, or the service busy or failing.
std::optional<LeaderboardClient::Outcome> LeaderboardClient::unanswered(const HttpReply& r) {
  if (r.oversized) return Outcome::Unreadable;
  if (r.status == 0 || r.status >= 500 || r.status == 408 || r.status == 429) {
    // A 408 or 429 comes from a service that is there, so it is retried without showing the board
    // as offline.
    offline_ = offline_ || r.status == 0 || r.status >= 500;
    return Outcome::Retry;
  }
  return std::nullopt;
}

namespace {

// By default dump() throws on text that is not valid UTF-8. Replacing the bad bytes keeps one such
// name or record from failing on every attempt and holding up what waits behind it.
std::string requestBody(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

LeaderboardClient::Outcome LeaderboardClient::sendName() {
  const std::string name = *pendingName_;
  const std::string body = requestBody(json{{"name", name}});
  const bool renaming = outbox_.registered();
  const HttpReply r = renaming ? transport_->send("PATCH", "/v1/players/" + std::to_string(outbox_.playerId), body,
                                                  outbox_.token)
                               : transport_->send("POST", "/v1/players", body, "");
  if (auto o = unanswered(r)) return *o;
  if (renaming && (r.status == 401 || r.status == 404)) {
    forgetIdentity();
    // The identity is cleared by now, so the second pass takes the POST branch and cannot recurse
    // again.
    return sendName();  // register afresh under the chosen name
  }
  if (r.status == 409) {
    // Done, not Retry: asking again would not free the name. With pendingName_ empty, publish()
    // asks an unregistered player for another and shows a registered one under the old name.
    pendingName_.reset();
    nameError_ = "That name is taken";
    return Outcome::Done;
  }
  if (r.status == 200 || r.status == 201) {
    // The name stays pending until a reply says who the player is: an unreadable one is asked again.
    if (renaming) {
      std::optional<std::string> kept = readRename(r.body);
      if (!kept) return Outcome::Unreadable;
      // Keeps the name as the service returned it, which need not be the text that was sent.
      outbox_.name = std::move(*kept);
    } else {
      std::optional<Registration> reg = readRegistration(r.body);
      if (!reg) return Outcome::Unreadable;
      outbox_.playerId = reg->id;
      outbox_.token = std::move(reg->token);
      outbox_.name = std::move(reg->name);
    }
    pendingName_.reset();
    outbox_.save();
    wantBoard_ = true;
    return Outcome::Done;
  }
  // Any other status counts as a final refusal of this name, so it is dropped instead of retried.
  pendingName_.reset();
  nameError_ = readErrorText(r.body, "That name cannot be used");
  return Outcome::Done;
}

LeaderboardClient::Outcome LeaderboardClient::sendPost() {
  const PendingPost p = outbox_.pending.front();
  const HttpReply r = transport_->send("POST", "/v1/players/" + std::to_string(outbox_.playerId) + "/scores",
                                       requestBody(json{{"score", p.score}, {"post_id", p.postId}}), outbox_.token);
  if (auto o = unanswered(r)) return *o;
  if (r.status == 401 || r.status == 404) {
    forgetIdentity();  // the score stays queued for the new name
    return Outcome::Done;
  }
  if (r.status != 200) ew::log("Leaderboard: the service refused a score; it was dropped");
  // A refused score leaves the queue too, or it would block those behind it. If the game ends
  // before the save, the same post_id goes out again next time.
  outbox_.dropFront();
  outbox_.save();
  wantBoard_ = wantBoard_ || boardLoaded_;  // a board on show follows the new score
  return Outcome::Done;
}

LeaderboardClient::Outcome LeaderboardClient::fetchBoard() {
  const HttpReply r = transport_->send("GET", "/v1/top?n=" + std::to_string(settings_.topCount), "", "");
  if (auto o = unanswered(r)) return *o;
  std::optional<std::vector<BoardRow>> top = r.status == 200 ? readTop(r.body) : std::nullopt;
  if (!top) return Outcome::Unreadable;
  std::vector<BoardRow> around;
  if (outbox_.registered()) {
    const HttpReply s = transport_->send("GET",
                                         "/v1/players/" + std::to_string(outbox_.playerId) +
                                             "/standing?neighbours=" + std::to_string(settings_.neighbours),
                                         "", "");
    if (auto o = unanswered(s)) return *o;
    if (s.status == 200) {  // otherwise the player has no place yet
      std::optional<std::vector<BoardRow>> place = readStanding(s.body);
      if (!place) return Outcome::Unreadable;
      around = std::move(*place);
    }
  }
  // Stored only when both replies are in. If the standing fails, the previous pair stays on show
  // and wantBoard_ is still set for the retry.
  top_ = std::move(*top);
  around_ = std::move(around);
  wantBoard_ = false;
  boardLoaded_ = true;
  return Outcome::Done;
}

LeaderboardClient::Outcome LeaderboardClient::sendRun() {
  const PendingRun run = outbox_.runs.front();
  const std::optional<std::string> record = outbox_.runRecord(run);
  if (!record) {
    ew::log("Leaderboard: a queued run's record could not be read; the run was dropped");
    // Dropped because a run that cannot be read would stay at the front and hold back the others.
    outbox_.dropFrontRun();
    outbox_.save();
    return Outcome::Done;
  }
  const HttpReply r = transport_->send("POST", "/v1/players/" + std::to_string(outbox_.playerId) + "/runs",
                                       requestBody(json{{"record", *record}, {"post_id", run.postId}}), outbox_.token);
  if (auto o = unanswered(r)) return *o;
  if (r.status == 401 || r.status == 404) {
    forgetIdentity();  // the run stays queued for the new name
    return Outcome::Done;
  }
  // 202 is a run stored, 200 the same post seen before: delivered either way. Anything else is a
  // refusal of this run (a 400 for a record the service will not take): sending it again would
  // only be refused again.
  if (r.status != 200 && r.status != 202) ew::log(kRunRefusedText);
  outbox_.dropFrontRun();
  outbox_.save();
  // A run on level 5 refetches the level board only while level 5 is the one shown.
  wantLevel_ = wantLevel_ || (levelShown_ > 0 && levelShown_ == run.level);
  return Outcome::Done;
}

LeaderboardClient::Outcome LeaderboardClient::fetchLevel() {
  const int level = levelShown_;
  const std::string base = "/v1/levels/" + std::to_string(level);
  // Marks the level's own board as well, so the panel can say which level failed; wantLevel_ stays
  // set and the fetch is tried again.
  const auto unreadable = [this, level] {
    levelBoard_ = LevelBoard{level, LevelBoardState::Unreadable, {}, false, {}};
    return Outcome::Unreadable;
  };
  const HttpReply r = transport_->send("GET", base + "/top?n=" + std::to_string(settings_.topCount), "", "");
  // Tested before unanswered(), which would also return Unreadable but leave levelBoard_ as it
  // was.
  if (r.oversized) return unreadable();
  if (auto o = unanswered(r)) return *o;
  std::optional<std::vector<LevelRow>> top = r.status == 200 ? readLevelTop(r.body, level) : std::nullopt;
  LevelBoard board{level, LevelBoardState::Shown, {}, false, {}};
  if (top && outbox_.registered()) {
    const HttpReply s = transport_->send("GET", base + "/players/" + std::to_string(outbox_.playerId) + "/standing",
                                         "", "");
    if (s.oversized) return unreadable();
    if (auto o = unanswered(s)) return *o;
    if (s.status == 200) {
      std::optional<LevelRow> standing = readLevelStanding(s.body);
      // An empty `top` doubles as the sign of failure: a bad standing discards good rows too, and
      // the check below reports the whole board as unreadable.
      if (!standing) top.reset();
      else board.standing = std::move(*standing), board.placed = true;
    } else if (s.status != 404) {  // 404: no verified run of the player's on the level
      top.reset();
    }
  }
  if (!top) return unreadable();
  board.top = std::move(*top);
  levelBoard_ = std::move(board);
  wantLevel_ = false;
  return Outcome::Done;
}

// Sorts the statuses itself instead of calling unanswered(), so a failed download changes neither
// offline_ nor the retry pause. It also catches its own exceptions, so that serve() still has a
// reply to hand to `done`.
RecordReply LeaderboardClient::downloadRecord(int level) {
  using Kind = RecordReply::Kind;
  RecordReply reply{Kind::Offline, level, {}};
  try {
    HttpReply r = transport_->download("/v1/levels/" + std::to_string(level) + "/record", kMaxRunRecordBytes);
    if (r.oversized) reply.kind = Kind::TooLarge;
    else if (r.status == 200) reply.kind = Kind::Ready, reply.text = std::move(r.body);
    else if (r.status == 404) reply.kind = Kind::NoRecord;
    else if (r.status == 0 || r.status >= 500 || r.status == 408 || r.status == 429) reply.kind = Kind::Offline;
    else reply.kind = Kind::Unreadable;
  } catch (const std::exception&) {
    reply = RecordReply{Kind::Unreadable, level, {}};  // out of memory or the like
  }
  return reply;
}

void LeaderboardClient::forgetIdentity() {
  ew::log("Leaderboard: the service no longer knows this player; a name is needed again");
  // The name and the queued scores and runs are kept. They wait until chooseName() brings a new
  // registration.
  outbox_.playerId = 0;
  outbox_.token.clear();
  outbox_.save();
}

void LeaderboardClient::publish() {
  BoardView v;
  // The first match wins, so trouble with the service hides the request for a name in the status;
  // needsName below is set independently of it.
  if (unreadable_) v.status = BoardStatus::Unreadable;
  else if (offline_) v.status = BoardStatus::Offline;
  else if (!outbox_.registered() && !pendingName_) v.status = BoardStatus::NeedsName;
  else if (!boardLoaded_) v.status = BoardStatus::Loading;
  else v.status = BoardStatus::Online;
  v.top = top_;
  v.around = around_;
  v.playerId = outbox_.playerId;
  v.playerName = pendingName_ ? *pendingName_ : outbox_.name;
  v.pendingPosts = int(outbox_.pending.size());
  v.pendingRuns = int(outbox_.runs.size());
  v.level = levelBoard_;
  v.nameError = nameError_;
  v.needsName = !outbox_.registered() && !pendingName_;
  v.joining = !outbox_.registered() && pendingName_.has_value();
  if (!outbox_.registered()) v.around.clear();
  // A posted call may run after the client is destroyed; the weak pointer then fails to lock and
  // the view is dropped.
  std::weak_ptr<Shared> target = shared_;
  poster_([target, v = std::move(v), seen = namesTaken_, levelSeen = levelsTaken_]() mutable {
    if (auto s = target.lock()) {
      // If the player has chosen a name 4 times and this view was built after the 3rd, 3 < 4 and
      // the prompt and old refusal are cleared from it. A late level view is replaced by the one
      // already on show.
      if (seen < s->namesAsked) awaitName(v);  // made before the worker saw the latest name
      if (levelSeen < s->levelsAsked) v.level = s->view.level;  // nor the latest level
      s->view = std::move(v);
      ++s->version;
    }
  });
}

}  // namespace emberwing
