// Posts per second and latency of emberwing-scores at many concurrent clients on loopback.
// Bounded: each client makes at most --posts posts and the whole run stops after --seconds.
//   scores_bench [--store sqlite|postgres] [--clients 64] [--posts 200] [--seconds 30]
// PostgreSQL runs need EMBERWING_SCORES_TEST_PG (scripts/with-postgres sets it).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ServiceHarness.h"

using namespace scores::test;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  Backend backend = Backend::Sqlite;
  int clients = 64, posts = 200;
  double seconds = 30;
  // Arguments are read in pairs of flag and value, so an unknown flag is skipped with its value
  // and a last flag without one is ignored. Numbers are clamped rather than refused: "--clients
  // abc" reads as 0 and runs 1 client.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--store") backend = v == "postgres" ? Backend::Postgres : Backend::Sqlite;
    else if (a == "--clients") clients = std::clamp(std::atoi(v.c_str()), 1, 1024);
    else if (a == "--posts") posts = std::clamp(std::atoi(v.c_str()), 1, 100000);
    else if (a == "--seconds") seconds = std::clamp(std::atof(v.c_str()), 1.0, 600.0);
  }
  TestDatabase db(backend);
  if (!db.available()) {
    std::fprintf(stderr, "scores_bench: %s\n", db.why().c_str());
    return 1;
  }
  // The three limits are set to 0, which the service takes as no limit, so the run measures the
  // store and not the refusals. A kept-alive connection occupies a worker thread, hence more
  // threads than clients: 64 clients get 72.
  Service svc(db.setting(), {"--address-rate", "0", "--register-rate", "0", "--player-rate", "0", "--threads",
                             std::to_string(clients + 8), "--db-connections", "16"});
  if (!svc.running()) {
    std::fprintf(stderr, "scores_bench: the service did not start\n");
    return 1;
  }
  std::vector<Player> players;
  {
    auto c = svc.client();
    for (int i = 0; i < clients; ++i) players.push_back(registerPlayer(*c, "Bench " + std::to_string(i)));
  }
  // Sized before the threads start, and each thread appends only to its own inner vector, so no
  // lock is needed.
  std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
  std::atomic<int> failures{0};
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  const auto started = Clock::now();
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] {
      auto c = svc.client();
      c->set_keep_alive(true);
      // The deadline is checked only between posts; one already under way finishes, so the
      // measured time can run a little past it.
      for (int k = 1; k <= posts && Clock::now() < deadline; ++k) {
        const auto t = Clock::now();
        // Each k gives a new post id for its player, so no post is answered as a repeat of an
        // earlier one.
        Reply r = postScore(*c, players[size_t(i)], 5 * (k % 3000), "bench-" + std::to_string(k) + "-p");
        latencies[size_t(i)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        // Every failure is counted, but only the first five across all threads are printed.
        if (r.status != 200 && failures++ < 5) std::fprintf(stderr, "scores_bench: status %d %s\n", r.status, r.raw.c_str());
      }
    });
  }
  for (auto& t : threads) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  // Picks from the sorted list by index: with 200 samples, p 0.50 gives index 100. The min keeps
  // the index inside the list, and an empty list gives 0.
  auto pct = [&](double p) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(p * double(all.size())))]; };
  std::printf("store=%s clients=%d posts=%zu failures=%d seconds=%.2f posts_per_second=%.0f p50_ms=%.2f p99_ms=%.2f max_ms=%.2f\n",
              backendName(backend), clients, all.size(), failures.load(), elapsed, double(all.size()) / elapsed,
              pct(0.50), pct(0.99), all.empty() ? 0.0 : all.back());
  return failures.load() == 0 ? 0 : 1;
}
