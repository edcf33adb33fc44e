#include "leaderboard/Outbox.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/io/RegularFile.h"
#include "engine/log/Log.h"
#include "engine/prefs/AtomicFile.h"

namespace emberwing {

using nlohmann::json;

Outbox::Outbox(std::filesystem::path file) : file_(std::move(file)) {}

std::string Outbox::newPostId() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  static const char digits[] = "0123456789abcdef";
  std::string id(32, '0');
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
  return o;
}

std::string outboxText(const OutboxContents& o, bool indented) {
  json list = json::array();
  for (const PendingPost& p : o.pending) list.push_back({{"post_id", p.postId}, {"score", p.score}});
  const json j = {{"version", 1},
                  {"player", {{"id", o.playerId}, {"token", o.token}, {"name", o.name}}},
                  {"pending", list},
                  {"queued_up_to", o.queuedUpTo}};
  return j.dump(indented ? 1 : -1, ' ', false, json::error_handler_t::replace);
}

void Outbox::load() {
  if (file_.empty()) return;
  std::string text;
  const ew::FileRead read = ew::readRegularFile(file_, kMaxOutboxBytes, text);
  if (read == ew::FileRead::Missing) return;  // nothing yet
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
  return ok;
}

}  // namespace emberwing
