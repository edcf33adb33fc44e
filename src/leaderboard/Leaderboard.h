#pragma once
// The online leaderboard as an engine service: owns the client, delivers its results through
// Engine::post, and watches the completion points ("Completedscore") at the start of every frame,
// queueing a post whenever they rise. The race hands it each new best run (RaceTimer); the board's
// panel reads it; the app installs what "Race the record" does with a downloaded record.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "leaderboard/LeaderboardClient.h"

namespace emberwing {

inline constexpr char kCompletedScoreKey[] = "Completedscore";
inline constexpr char kOutboxFileName[] = "leaderboard.json";

class Leaderboard : public ew::System {
 public:
  // `url` empty: no service configured (the board says so). Registers itself with the engine.
  Leaderboard(ew::Engine& engine, const std::string& url, const std::filesystem::path& outboxFile);
  // For tests: any transport (null = not configured) and client settings.
  Leaderboard(ew::Engine& engine, std::unique_ptr<ScoresTransport> transport, LeaderboardClient::Settings settings);
  ~Leaderboard() override;
  Leaderboard(const Leaderboard&) = delete;
  Leaderboard& operator=(const Leaderboard&) = delete;
  static Leaderboard* of(const ew::Engine& engine) { return engine.system<Leaderboard>(); }

  LeaderboardClient& client() { return *client_; }

  // What "Race the record" does with a level's downloaded record: reads it, keeps it and starts
  // the race against its ghost; "" once the race is on its way, otherwise the message the panel
  // shows. Installed by the app (the race lives above the board); none: the board cannot race.
  using RecordRacer = std::function<std::string(int level, const std::string& text)>;
  void setRecordRacer(RecordRacer racer) { racer_ = std::move(racer); }
  const RecordRacer& recordRacer() const { return racer_; }
  ew::SystemPhase phase() const override { return ew::SystemPhase::Services; }
  void beginFrame() override;

 private:
  ew::Engine& engine_;
  std::unique_ptr<LeaderboardClient> client_;
  std::optional<int> lastSeen_;
  RecordRacer racer_;
};

}  // namespace emberwing
