/*
 * Connects the leaderboard client to the engine: construction gives it a transport and a poster,
 * and beginFrame reports the stored completion points to it.
 */
#include "leaderboard/Leaderboard.h"

#include "engine/prefs/PrefStore.h"
#include "leaderboard/HttpTransport.h"

namespace emberwing {

namespace {

LeaderboardClient::Settings settingsFor(const std::filesystem::path& outboxFile) {
  LeaderboardClient::Settings s;
  s.outboxFile = outboxFile;
  return s;
}

std::unique_ptr<ScoresTransport> transportFor(const std::string& url) {
  if (url.empty()) return nullptr;
  return std::make_unique<HttpTransport>(url);
}

}  // namespace

Leaderboard::Leaderboard(ew::Engine& engine, const std::string& url, const std::filesystem::path& outboxFile)
    : Leaderboard(engine, transportFor(url), settingsFor(outboxFile)) {}

Leaderboard::Leaderboard(ew::Engine& engine, std::unique_ptr<ScoresTransport> transport,
                         LeaderboardClient::Settings settings)
    : engine_(engine) {
  // The poster captures the engine, not this object, so the worker's calls do not depend on the
  // service.
  ew::Engine* e = &engine;
  client_ = std::make_unique<LeaderboardClient>(std::move(settings), std::move(transport),
                                                [e](std::function<void()> fn) { e->post(std::move(fn)); });
  engine.addSystem(this);
}

Leaderboard::~Leaderboard() {
  engine_.removeSystem(this);
  client_.reset();
}

void Leaderboard::beginFrame() {
  const ew::PrefStore* prefs = engine_.prefs();
  if (!prefs) return;
  const int value = prefs->getInt(kCompletedScoreKey, 0);
  // The first frame reports whatever is stored. lastSeen_ also follows a fall: after 500, 0 and
  // 100, the 100 is reported again, and the outbox decides whether to queue it.
  if (!lastSeen_ || value > *lastSeen_) client_->scoreReached(value);
  lastSeen_ = value;
}

}  // namespace emberwing
