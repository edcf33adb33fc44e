// Posts per second and latency of emberwing-scores at many concurrent clients on loopback, beside
// the storage floor: the same posts through the service's own statements and group commits from one
// thread, with no HTTP, no queue and no wakes (the token lookup, then the post, one post per client
// to a commit as a full round of clients gives the writer; and in commits of 256, the most the
// writer takes). The ratio says how much of what the storage allows the service delivers.
// Bounded: each client makes at most --posts posts, the service run stops after --seconds and each
// floor after --floor-seconds (0: no floor).
//   scores_bench [--store sqlite|postgres|both] [--clients 64 or a list: 16,64,256] [--posts 200]
//                [--seconds 30] [--floor-seconds 5] [--io-threads N: the service's, default its own]
// With several stores or client counts, each pair is measured in turn, on a database of its own.
// PostgreSQL runs need EMBERWING_SCORES_TEST_PG (scripts/with-postgres sets it).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Config.h"
#include "PostgresStore.h"
#include "ServiceHarness.h"
#include "SqliteStore.h"

using namespace scores::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFloorConnections = 16;  // as the service runs below

// Rounds of one post per player, as the clients post them, until `seconds` have passed.
template <class S>
double floorRun(S& store, int players, size_t batch, double seconds) {
  std::vector<std::int64_t> ids;
  for (int i = 0; i < players; ++i) {
    const std::string name = "Floor " + std::to_string(i);
    ids.push_back(store.registerPlayer(name, "floor " + std::to_string(i), "hash").id);
  }
  const auto started = Clock::now();
  const auto deadline = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  size_t posted = 0;
  for (int k = 1; Clock::now() < deadline; ++k) {
    std::vector<scores::PostRequest> round;
    for (std::int64_t id : ids) {
      if (!store.player(id)) return 0;  // the token lookup of each request
      round.push_back({id, "bench-" + std::to_string(k) + "-p", 5 * (k % 3000)});
    }
    for (const scores::PostResult& r : store.postInBatches(round, batch))
      if (r.status != scores::PostStatus::Stored) return 0;
    posted += round.size();
  }
  return double(posted) / std::chrono::duration<double>(Clock::now() - started).count();
}

// Posts per second at the floor in commits of `batch`, on a fresh database; 0 when it failed.
double floorPostsPerSecond(Backend backend, int players, size_t batch, double seconds) {
  TestDatabase db(backend);
  if (!db.available()) return 0;
  try {
    const scores::DatabaseTarget t = scores::databaseTarget(db.setting());
    if (t.postgres) {
      scores::PostgresStore store(t.location, kFloorConnections);
      return floorRun(store, players, batch, seconds);
    }
    scores::SqliteStore store(t.location);
    return floorRun(store, players, batch, seconds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scores_bench: the floor failed: %s\n", e.what());
    return 0;
  }
}

// One service run at `clients` beside its floors: one line each, and the ratios. False when posts
// failed or the service did not start.
bool measure(Backend backend, int clients, int posts, double seconds, double floorSeconds,
             const std::vector<std::string>& extraFlags) {
  TestDatabase db(backend);
  if (!db.available()) {
    std::fprintf(stderr, "scores_bench: %s\n", db.why().c_str());
    return false;
  }
  const size_t roundBatch = std::min<size_t>(size_t(clients), 256);
  double floorRound = 0, floorFull = 0;
  if (floorSeconds > 0) {
    floorRound = floorPostsPerSecond(backend, clients, roundBatch, floorSeconds);
    floorFull = roundBatch == 256 ? floorRound : floorPostsPerSecond(backend, 256, 256, floorSeconds);
  }
  // Every client comes from 127.0.0.1: the cap of connections per address must let them all in.
  std::vector<std::string> flags = {"--address-rate", "0", "--register-rate", "0", "--player-rate", "0", "--threads",
                                    std::to_string(clients + 8), "--db-connections", std::to_string(kFloorConnections),
                                    "--max-connections-per-address", std::to_string(clients + 8)};
  flags.insert(flags.end(), extraFlags.begin(), extraFlags.end());
  Service svc(db.setting(), flags);
  if (!svc.running()) {
    std::fprintf(stderr, "scores_bench: the service did not start\n");
    return false;
  }
  std::vector<Player> players;
  {
    auto c = svc.client();
    for (int i = 0; i < clients; ++i) players.push_back(registerPlayer(*c, "Bench " + std::to_string(i)));
  }
  std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
  std::atomic<int> failures{0};
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  const auto started = Clock::now();
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] {
      auto c = svc.client();
      c->set_keep_alive(true);
      for (int k = 1; k <= posts && Clock::now() < deadline; ++k) {
        const auto t = Clock::now();
        Reply r = postScore(*c, players[size_t(i)], 5 * (k % 3000), "bench-" + std::to_string(k) + "-p");
        latencies[size_t(i)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        if (r.status != 200 && failures++ < 5) std::fprintf(stderr, "scores_bench: status %d %s\n", r.status, r.raw.c_str());
      }
    });
  }
  for (auto& t : threads) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  auto pct = [&](double p) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(p * double(all.size())))]; };
  const double rate = double(all.size()) / elapsed;
  std::printf("store=%s clients=%d posts=%zu failures=%d seconds=%.2f posts_per_second=%.0f p50_ms=%.2f p99_ms=%.2f max_ms=%.2f\n",
              backendName(backend), clients, all.size(), failures.load(), elapsed, rate, pct(0.50), pct(0.99),
              all.empty() ? 0.0 : all.back());
  if (floorSeconds > 0)
    std::printf("floor_batch=%zu floor_posts_per_second=%.0f ratio=%.2f floor_batch256_posts_per_second=%.0f ratio256=%.2f\n",
                roundBatch, floorRound, floorRound > 0 ? rate / floorRound : 0.0, floorFull,
                floorFull > 0 ? rate / floorFull : 0.0);
  std::fflush(stdout);
  return failures.load() == 0;
}

// "16,64,256" -> {16, 64, 256}, each kept within 1 to 1024.
std::vector<int> clientCounts(const std::string& list) {
  std::vector<int> out;
  for (size_t at = 0; at <= list.size();) {
    const size_t comma = std::min(list.find(',', at), list.size());
    out.push_back(std::clamp(std::atoi(list.substr(at, comma - at).c_str()), 1, 1024));
    at = comma + 1;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Backend> backends = {Backend::Sqlite};
  std::vector<int> clients = {64};
  int posts = 200;
  double seconds = 30, floorSeconds = 5;
  std::vector<std::string> serviceFlags;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--store" && v == "both") backends = {Backend::Sqlite, Backend::Postgres};
    else if (a == "--store") backends = {v == "postgres" ? Backend::Postgres : Backend::Sqlite};
    else if (a == "--clients") clients = clientCounts(v);
    else if (a == "--posts") posts = std::clamp(std::atoi(v.c_str()), 1, 100000);
    else if (a == "--seconds") seconds = std::clamp(std::atof(v.c_str()), 1.0, 600.0);
    else if (a == "--floor-seconds") floorSeconds = std::clamp(std::atof(v.c_str()), 0.0, 600.0);
    else if (a == "--io-threads") serviceFlags = {"--io-threads", v};
  }
  bool ok = true;
  for (Backend b : backends)
    for (int n : clients) ok = measure(b, n, posts, seconds, floorSeconds, serviceFlags) && ok;
  return ok ? 0 : 1;
}
