/*
 * Queues scores in memory under random ids and moves the whole state, identity included, to and
 * from a versioned JSON file. Loading fills a scratch outbox first and changes this one only when
 * the file passes the checks. Queueing does not write the file, so the caller has to save
 * afterwards.
 */
#include "leaderboard/Outbox.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/prefs/AtomicFile.h"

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
  // An equal score is refused too: after 50, another 50 returns false and 51 is queued. The mark
  // starts at -1, so a first score of 0 counts.
  if (score <= queuedUpTo) return false;
  queuedUpTo = score;
  pending.push_back({newPostId(), score});
  return true;
}

namespace {

bool readOutbox(const json& j, Outbox& o) {
  if (!j.is_object() || j.value("version", 0) != 1) return false;
  const json& p = j.value("player", json::object());
  if (!p.is_object()) return false;
  o.playerId = p.value("id", std::int64_t(0));
  o.token = p.value("token", std::string());
  o.name = p.value("name", std::string());
  // Id 0 means not registered and needs no token; a positive id without one is rejected.
  if (o.playerId < 0 || (o.playerId > 0 && o.token.empty())) return false;
  o.queuedUpTo = j.value("queued_up_to", -1);
  const json& list = j.value("pending", json::array());
  if (!list.is_array()) return false;
  for (const json& e : list) {
    if (!e.is_object() || !e.contains("post_id") || !e["post_id"].is_string() || !e.contains("score") ||
        !e["score"].is_number_integer())
      return false;
    o.pending.push_back({e["post_id"].get<std::string>(), e["score"].get<int>()});
  }
  return true;
}

}  // namespace

void Outbox::load() {
  if (file_.empty()) return;
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;  // nothing yet
  std::stringstream text;
  text << in.rdbuf();
  Outbox parsed(file_);
  // The false turns parse exceptions off; malformed text comes back as a discarded value.
  json j = json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !readOutbox(j, parsed)) {
    std::error_code ec;
    // The error code overload keeps a failed rename from throwing.
    std::filesystem::rename(file_, std::filesystem::path(file_.string() + ".corrupt"), ec);
    ew::log("Leaderboard: the outbox file was unreadable and was set aside");
    return;
  }
  playerId = parsed.playerId;
  token = std::move(parsed.token);
  name = std::move(parsed.name);
  pending = std::move(parsed.pending);
  queuedUpTo = parsed.queuedUpTo;
}

bool Outbox::save() {
  if (file_.empty()) return true;
  json list = json::array();
  for (const PendingPost& p : pending) list.push_back({{"post_id", p.postId}, {"score", p.score}});
  const json j = {{"version", 1},
                  {"player", {{"id", playerId}, {"token", token}, {"name", name}}},
                  {"pending", list},
                  {"queued_up_to", queuedUpTo}};
  const bool ok = ew::writeFileDurably(file_, j.dump(1), 0600) == ew::DurableWriteResult::Ok;
  if (!ok && !saveFailureLogged_) ew::log("Leaderboard: the outbox file could not be written");
  // Stays set after the first failure, so later ones are not logged, even after a success in
  // between.
  saveFailureLogged_ = saveFailureLogged_ || !ok;
  return ok;
}

}  // namespace emberwing
