#include "leaderboard/Outbox.h"

#include <sys/stat.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "engine/io/RegularFile.h"
#include "engine/log/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "leaderboard/ServiceReplies.h"

namespace emberwing {

using nlohmann::json;

Outbox::Outbox(std::filesystem::path file) : file_(std::move(file)) {}

std::string Outbox::newPostId() {
  // One generator per thread, seeded on first use, so threads need no lock.
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  static const char digits[] = "0123456789abcdef";
  std::string id(32, '0');
  // The low four bits pick one hex digit, so the 32 digits carry 128 bits.
  for (char& c : id) c = digits[rng() & 15];
  return id;
}

bool Outbox::queue(int score) {
  if (score <= queuedUpTo) return false;
  queuedUpTo = score;
  // The service keeps a player's best: past the bound the oldest, lowest score waiting is the one
  // to let go.
  if (pending.size() >= kMaxPendingPosts) pending.erase(pending.begin());
  pending.push_back({newPostId(), score});
  return true;
}

namespace {

constexpr std::size_t kMaxTextBytes = 256;
constexpr std::size_t kMaxPostIdBytes = 64;  // the service keeps no longer one

const json* field(const json& j, const char* key) {
  const auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

std::optional<std::int64_t> integerField(const json& j, const char* key, std::int64_t lo, std::int64_t hi) {
  const json* v = field(j, key);
  if (!v || !v->is_number_integer()) return std::nullopt;
  if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) return std::nullopt;
  const std::int64_t n = v->get<std::int64_t>();
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

std::optional<std::string> textField(const json& j, const char* key) {
  const json* v = field(j, key);
  if (!v || !v->is_string() || v->get_ref<const std::string&>().size() > kMaxTextBytes) return std::nullopt;
  return v->get<std::string>();
}

// A token or a post id goes to the service in a request: visible ASCII only.
bool visibleAscii(const std::string& s) {
  for (char c : s)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

constexpr std::int64_t kMaxScore = std::numeric_limits<int>::max();

std::optional<PendingPost> postOf(const json& e) {
  if (!e.is_object()) return std::nullopt;
  std::optional<std::string> id = textField(e, "post_id");
  const auto score = integerField(e, "score", 0, kMaxScore);
  if (!id || id->empty() || id->size() > kMaxPostIdBytes || !visibleAscii(*id) || !score) return std::nullopt;
  return PendingPost{std::move(*id), static_cast<int>(*score)};
}

// A run's post id names its record's file: lower-case letters and digits only.
bool fileNameWord(const std::string& s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
  return !s.empty() && s.size() <= kMaxPostIdBytes;
}

std::optional<PendingRun> runOf(const json& e) {
  if (!e.is_object()) return std::nullopt;
  std::optional<std::string> id = textField(e, "post_id");
  const auto level = integerField(e, "level", 1, 3000);
  const auto dragon = integerField(e, "dragon", 1, 4);
  const auto timeMs = integerField(e, "time_ms", 0, kMaxRunMs);
  if (!id || !fileNameWord(*id) || !level || !dragon || !timeMs) return std::nullopt;
  return PendingRun{std::move(*id), int(*level), int(*dragon), *timeMs, {}};
}

// The runs list, which a file written before runs were posted does not have.
bool readRuns(const json& j, std::vector<PendingRun>& out) {
  const json* list = field(j, "runs");
  if (!list) return true;
  if (!list->is_array() || list->size() > kMaxPendingRuns) return false;
  for (const json& e : *list) {
    std::optional<PendingRun> run = runOf(e);
    if (!run) return false;
    out.push_back(std::move(*run));
  }
  return true;
}

}  // namespace

std::optional<OutboxContents> readOutboxText(std::string_view text) {
  const json j = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (!j.is_object() || integerField(j, "version", 1, 1) != 1) return std::nullopt;
  const json* p = field(j, "player");
  if (!p || !p->is_object()) return std::nullopt;
  OutboxContents o;
  const auto id = integerField(*p, "id", 0, std::numeric_limits<std::int64_t>::max());
  std::optional<std::string> token = textField(*p, "token"), name = textField(*p, "name");
  const auto upTo = integerField(j, "queued_up_to", -1, kMaxScore);
  if (!id || !token || !name || !upTo || !visibleAscii(*token)) return std::nullopt;
  if (*id > 0 && token->empty()) return std::nullopt;
  o.playerId = *id;
  o.token = std::move(*token);
  o.name = std::move(*name);
  o.queuedUpTo = static_cast<int>(*upTo);
  const json* list = field(j, "pending");
  if (!list || !list->is_array() || list->size() > kMaxPendingPosts) return std::nullopt;
  for (const json& e : *list) {
    std::optional<PendingPost> post = postOf(e);
    if (!post) return std::nullopt;
    o.pending.push_back(std::move(*post));
  }
  if (!readRuns(j, o.runs)) return std::nullopt;
  return o;
}

std::string outboxText(const OutboxContents& o, bool indented) {
  json list = json::array();
  for (const PendingPost& p : o.pending) list.push_back({{"post_id", p.postId}, {"score", p.score}});
  json runs = json::array();
  for (const PendingRun& r : o.runs)
    runs.push_back({{"post_id", r.postId}, {"level", r.level}, {"dragon", r.dragon}, {"time_ms", r.timeMs}});
  const json j = {{"version", 1},
                  {"player", {{"id", o.playerId}, {"token", o.token}, {"name", o.name}}},
                  {"pending", list},
                  {"queued_up_to", o.queuedUpTo},
                  {"runs", runs}};
  return j.dump(indented ? 1 : -1, ' ', false, json::error_handler_t::replace);
}

void Outbox::load() {
  if (file_.empty()) return;
  std::string text;
  const ew::FileRead read = ew::readRegularFile(file_, kMaxOutboxBytes, text);
  if (read == ew::FileRead::Missing) {  // nothing yet, but perhaps records it never came to list
    removeUnlistedRuns();
    return;
  }
  if (read == ew::FileRead::NotRegular) {
    // A FIFO, a device or a directory is nothing the game made: left as it is, and not written.
    kept_ = false;
    ew::log("Leaderboard: the outbox file is not a regular file; scores are kept for this run only");
    return;
  }
  std::optional<OutboxContents> parsed = read == ew::FileRead::Ok ? readOutboxText(text) : std::nullopt;
  if (!parsed) {
    const std::filesystem::path aside = ew::keepCorruptCopy(file_, /*move=*/true);
    ew::log(aside.empty() ? std::string("Leaderboard: the outbox file was unreadable and could not be set aside; "
                                        "joining the board afresh")
                          : "Leaderboard: the outbox file was unreadable and was set aside as " + aside.string() +
                                "; joining the board afresh");
    return;
  }
  static_cast<OutboxContents&>(*this) = std::move(*parsed);
  loadRuns();
}

// Indented for people to read; compact when that would pass the bound the file is read with; and
// should even that pass it, without the oldest, lowest scores waiting: never a file the next start
// would refuse.
std::string Outbox::boundedText() {
  std::string text = outboxText(*this, true);
  if (text.size() <= kMaxOutboxBytes) return text;
  text = outboxText(*this, false);
  while (text.size() > kMaxOutboxBytes && !pending.empty()) {
    pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(pending.size() / 10 + 1));
    text = outboxText(*this, false);
  }
  return text;
}

bool Outbox::save() {
  if (file_.empty() || !kept_) return true;
  const bool ok = ew::writeFileDurably(file_, boundedText(), 0600) == ew::DurableWriteResult::Ok;
  if (!ok && !saveFailureLogged_) ew::log("Leaderboard: the outbox file could not be written");
  saveFailureLogged_ = saveFailureLogged_ || !ok;
  if (ok) {  // the file no longer lists them: their records may go
    for (const std::string& id : unlisted_) {
      std::error_code ec;
      std::filesystem::remove(runFile(id), ec);
    }
    unlisted_.clear();
  }
  return ok;
}

std::filesystem::path Outbox::runsFolder() const { return file_.parent_path() / kRunsFolderName; }

std::filesystem::path Outbox::runFile(const std::string& postId) const { return runsFolder() / (postId + ".run"); }

void Outbox::queueRun(std::string record, int level, int dragon, std::int64_t timeMs) {
  PendingRun run{newPostId(), level, dragon, timeMs, {}};
  const bool onDisk = !file_.empty() && kept_ &&
                      ew::writeFileDurably(runFile(run.postId), record, 0600) == ew::DurableWriteResult::Ok;
  if (!onDisk) {
    if (!file_.empty() && kept_ && !runWriteFailureLogged_)
      ew::log("Leaderboard: a run's record could not be written; it is kept for this run only");
    runWriteFailureLogged_ = runWriteFailureLogged_ || (!file_.empty() && kept_);
    run.record = std::move(record);
  }
  for (std::size_t i = 0; i < runs.size(); ++i)
    if (runs[i].level == level && runs[i].dragon == dragon) {
      dropRun(i);  // slower than this one: not worth sending
      break;
    }
  if (runs.size() >= kMaxPendingRuns) dropRun(0);
  runs.push_back(std::move(run));
}

std::optional<std::string> Outbox::runRecord(const PendingRun& run) const {
  if (!run.record.empty()) return run.record;
  if (file_.empty()) return std::nullopt;
  std::string text;
  if (ew::readRegularFile(runFile(run.postId), kMaxRunRecordBytes, text) != ew::FileRead::Ok) return std::nullopt;
  return text;
}

void Outbox::dropFrontRun() { dropRun(0); }

void Outbox::dropRun(std::size_t index) {
  if (runs[index].record.empty()) unlisted_.push_back(runs[index].postId);
  runs.erase(runs.begin() + std::ptrdiff_t(index));
}

// Every listed run needs its record; and a record no run lists (the game stopped between writing
// it and listing it) is removed.
void Outbox::loadRuns() {
  std::vector<PendingRun> kept;
  for (PendingRun& r : runs) {
    struct stat st;
    if (::stat(runFile(r.postId).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        std::uint64_t(st.st_size) <= kMaxRunRecordBytes)
      kept.push_back(std::move(r));
    else
      ew::log("Leaderboard: a queued run's record is missing; the run was dropped");
  }
  runs = std::move(kept);
  removeUnlistedRuns();
}

void Outbox::removeUnlistedRuns() const {
  std::set<std::string> listed;
  for (const PendingRun& r : runs) listed.insert(r.postId + ".run");
  std::error_code ec;
  std::filesystem::directory_iterator it(runsFolder(), ec), end;
  // Bounded: the folder holds a few dozen files unless something else writes into it.
  for (int seen = 0; !ec && it != end && seen < 1000; it.increment(ec), ++seen) {
    const std::filesystem::path p = it->path();
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    if (!listed.count(p.filename().string())) std::filesystem::remove(p, typeError);
  }
}

}  // namespace emberwing
