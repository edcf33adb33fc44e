// Posted races end to end, against SQLite and PostgreSQL: the bounds of a post, the verifiers'
// queue and its leases (a verifier killed in the middle of a re-run, its run taken up by another
// instance once the lease runs out), the verdicts, the level boards and the re-runs stopped at
// their limits. The verify command is a small script (fake-verify.sh) that behaves as a test
// asks, so that no test waits on a real race.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "ServiceHarness.h"

namespace scores::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

const std::string kFake = FAKE_VERIFY;

// A record whose header claims a race; `build` tells the fake verifier how to answer.
std::string record(int level, long long frames, long long timeMs, const std::string& build = "honest", int dragon = 1) {
  return "emberwing race 1\nbuild " + build + "\ncourse 0123456789abcdef\nlevel " + std::to_string(level) +
         "\ndragon " + std::to_string(dragon) + "\nfps 60\nboosts 1\nsteering 100 0 0\nframes " + std::to_string(frames) +
         "\ntime-ms " + std::to_string(timeMs) + "\ninput\n1 accel 0 0 -1\n30 click CalibrateButton\n";
}

Reply postRun(httplib::Client& c, const Player& p, const std::string& text, const std::string& postId) {
  return send(c, "POST", "/v1/players/" + std::to_string(p.id) + "/runs", json{{"record", text}, {"post_id", postId}}.dump(),
              p.token);
}

// Polls `done` until it holds, at most `bound`.
bool eventually(const std::function<bool()>& done, std::chrono::seconds bound = 30s) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

// The run once it is no longer pending (or as it is after 30 s).
json settled(httplib::Client& c, long long runId) {
  json last;
  eventually([&] {
    last = send(c, "GET", "/v1/runs/" + std::to_string(runId)).body;
    return last.is_object() && last.value("state", "") != "pending";
  });
  return last;
}

// The log lines of `svc` with this event (and run, when given).
int events(const Service& svc, const std::string& event, long long run = 0) {
  int n = 0;
  for (const std::string& line : svc.logLines()) {
    const json j = json::parse(line, nullptr, false);
    if (j.is_object() && j.value("event", "") == event && (run == 0 || j.value("run", 0LL) == run)) ++n;
  }
  return n;
}

// Whether a process runs `sleep SECONDS` (the fake verifier's hang).
bool sleeperRuns(const std::string& seconds) {
  const std::string wanted = std::string("sleep") + '\0' + seconds + '\0';
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (cmdline == wanted) return true;
  }
  return false;
}

std::vector<std::string> verifying(const std::string& command, int threads = 2, double lease = 30) {
  return {"--address-rate", "0", "--register-rate", "0", "--player-rate", "0", "--run-rate", "0",
          "--verifiers", std::to_string(threads), "--verify-command", command, "--verify-lease", std::to_string(lease)};
}

class Runs : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << db_->why();
  }
  std::unique_ptr<Service> start(std::vector<std::string> flags) {
    auto s = std::make_unique<Service>(db_->setting(), std::move(flags));
    EXPECT_TRUE(s->running()) << s->whyNotRunning();
    return s;
  }
  std::unique_ptr<TestDatabase> db_;
};

TEST_P(Runs, VerifiedRunsRankPerLevelByTimeThenFramesThenWhoWasFirst) {
  auto svc = start(verifying(kFake));
  auto c = svc->client();
  Player ash = registerPlayer(*c, "Ash"), birch = registerPlayer(*c, "Birch"), cedar = registerPlayer(*c, "Cedar"),
         dogwood = registerPlayer(*c, "Dogwood");
  ASSERT_TRUE(ash.id && birch.id && cedar.id && dogwood.id);
  const std::string best = record(5, 3600, 60000);
  struct Post {
    const Player& who;
    std::string text, postId;
  };
  const Post posts[] = {
      {ash, record(5, 4200, 70000), "ash-run-0001"},
      {birch, record(5, 3900, 65000), "birch-run-0001"},
      {cedar, record(5, 3899, 65000), "cedar-run-0001"},       // as fast as Birch in fewer frames
      {dogwood, record(5, 3900, 65000), "dogwood-run-0001"},   // Birch's time and frames, later
      {ash, best, "ash-run-0002"},                             // Ash's best replaces his first
      {ash, record(5, 5000, 80000), "ash-run-0003"},           // slower: not his best
      {cedar, record(5, 3000, 50000, "late"), "cedar-run-0002"},  // the re-run took a frame more
      {birch, record(5, 3000, 50000, "liar"), "birch-run-0002"},  // "verified", but other frames
      {birch, record(6, 9000, 150000, "honest", 3), "birch-run-0003"},
  };
  std::vector<long long> ids;
  for (const Post& p : posts) {
    Reply r = postRun(*c, p.who, p.text, p.postId);
    ASSERT_EQ(r.status, 202) << r.raw;
    EXPECT_EQ(r.body["state"], "pending");
    ids.push_back(r.body["run_id"].get<long long>());
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    const json run = settled(*c, ids[i]);
    const bool cheat = i == 6 || i == 7;
    EXPECT_EQ(run["state"], cheat ? "rejected" : "verified") << run.dump();
    EXPECT_EQ(run.contains("reason"), cheat) << run.dump();
  }
  const json late = send(*c, "GET", "/v1/runs/" + std::to_string(ids[6])).body;
  EXPECT_EQ(late["level"], 5);
  EXPECT_EQ(late["frames"], 3000);
  EXPECT_EQ(late["time_ms"], 50000);
  EXPECT_NE(late["reason"].get<std::string>().find("mismatch"), std::string::npos) << late.dump();
  EXPECT_NE(send(*c, "GET", "/v1/runs/" + std::to_string(ids[7])).body["reason"].get<std::string>().find("not the claimed"),
            std::string::npos);

  const Reply top = send(*c, "GET", "/v1/levels/5/top?n=10");
  ASSERT_EQ(top.status, 200);
  EXPECT_EQ(top.body["level"], 5);
  std::vector<std::string> order;
  for (const json& e : top.body["entries"]) order.push_back(e["name"]);
  EXPECT_EQ(order, (std::vector<std::string>{"Ash", "Cedar", "Birch", "Dogwood"}));
  const json first = top.body["entries"][0];
  EXPECT_EQ(first, (json{{"rank", 1}, {"id", ash.id}, {"name", "Ash"}, {"time_ms", 60000}, {"frames", 3600},
                         {"dragon", 1}, {"run_id", ids[4]}}));
  EXPECT_EQ(send(*c, "GET", "/v1/levels/5/top?n=2").body["entries"].size(), 2u);

  const Reply standing = send(*c, "GET", "/v1/levels/5/players/" + std::to_string(birch.id) + "/standing");
  ASSERT_EQ(standing.status, 200);
  EXPECT_EQ(standing.body["rank"], 3);
  EXPECT_EQ(standing.body["run_id"], ids[1]);
  const Reply six = send(*c, "GET", "/v1/levels/6/players/" + std::to_string(birch.id) + "/standing");
  EXPECT_EQ(six.body["rank"], 1);
  EXPECT_EQ(six.body["dragon"], 3);
  EXPECT_EQ(send(*c, "GET", "/v1/levels/6/players/" + std::to_string(ash.id) + "/standing").status, 404);
  EXPECT_EQ(send(*c, "GET", "/v1/levels/5/players/999999/standing").status, 404);

  const Reply text = send(*c, "GET", "/v1/levels/5/record");
  ASSERT_EQ(text.status, 200);
  EXPECT_EQ(text.raw, best);
  EXPECT_EQ(text.headers.find("Content-Type")->second, "text/plain; charset=utf-8");
  EXPECT_EQ(send(*c, "GET", "/v1/levels/7/record").status, 404);
  EXPECT_EQ(send(*c, "GET", "/v1/levels/7/top").body["entries"], json::array());
  // Only a player's best keeps its record: Ash's slower runs and the rejected ones keep none.
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM runs WHERE record <> ''"), 5);
}

TEST_P(Runs, APostIdPostsOneRunAndBadPostsAreRefusedWithAClearError) {
  auto svc = start({"--address-rate", "0", "--register-rate", "0", "--player-rate", "0", "--run-rate", "0.001",
                    "--run-burst", "4"});  // no verifiers: runs stay pending
  auto c = svc->client();
  Player p = registerPlayer(*c, "Ember");
  ASSERT_TRUE(p.id);
  const std::string good = record(1, 4011, 65442);
  const Reply first = postRun(*c, p, good, "ember-run-0001");
  ASSERT_EQ(first.status, 202) << first.raw;
  const Reply again = postRun(*c, p, good, "ember-run-0001");
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body, (json{{"run_id", first.body["run_id"]}, {"state", "pending"}}));
  EXPECT_EQ(postRun(*c, p, record(1, 4011, 65441), "ember-run-0001").status, 409);
  EXPECT_EQ(send(*c, "GET", "/v1/runs/" + first.body["run_id"].dump()).body["state"], "pending");

  auto withLine = [&](const std::string& key, const std::string& value) {
    std::string text = good;
    const size_t at = text.find("\n" + key + " ") + 1;
    return text.replace(at, text.find('\n', at) - at, key + " " + value);
  };
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"level 0", withLine("level", "0"), "level must be a whole number from 1 to 3000"},
      {"level 3001", withLine("level", "3001"), "level must be"},
      {"dragon 5", withLine("dragon", "5"), "dragon must be a whole number from 1 to 4"},
      {"a build of two words", withLine("build", "two words"), "record line 2: the build must be one word"},
      {"a short course", withLine("course", "0123"), "course must be 16 hexadecimal digits"},
      {"a steering out of range", withLine("steering", "300 0 0"), "steering must be a sensitivity"},
      {"no frames", withLine("frames", "0"), "frames must be"},
      {"more frames than an hour", withLine("frames", "216001"), "frames must be"},
      {"a sign", withLine("time-ms", "-5"), "time must be"},
      {"a time the frames cannot take", withLine("time-ms", "6544200"), "longer than the claimed frames"},
      {"a huge number", withLine("frames", "99999999999999999999999"), "frames must be"},
      {"not a record", "hello\n", "not an Emberwing race record"},
      {"a header out of order", withLine("level", "1\ndragon 1\nlevel 1"), "expected 'fps ...'"},
      {"no input line", good.substr(0, good.find("input")), "expected 'input'"},
      {"a header cut short", good.substr(0, good.find("fps")), "header ends before its 'fps' line"},
      {"a NUL", good + std::string(1, '\0'), "NUL"},
      {"over 4 MiB", good + std::string(std::size_t(4) << 20, '#'), "larger than 4 MiB"},
  };
  for (const Case& k : cases) {
    const Reply r = postRun(*c, p, k.text, "ember-bad-0001");
    EXPECT_EQ(r.status, 400) << k.what << ": " << r.raw;
    EXPECT_NE(r.raw.find(k.says), std::string::npos) << k.what << ": " << r.raw;
  }
  EXPECT_EQ(send(*c, "POST", "/v1/players/" + std::to_string(p.id) + "/runs",
                 json{{"record", good}, {"post_id", "ember-run-0002"}}.dump())
                .status,
            401);
  // A body past the route's own limit is refused as soon as its length is known, before any of it is kept.
  {
    RawConnection raw(svc->port());
    ASSERT_TRUE(raw.connected());
    ASSERT_TRUE(raw.send("POST /v1/players/" + std::to_string(p.id) + "/runs HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                         p.token + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(10 << 20) +
                         "\r\n\r\n{\"record\": \""));
    EXPECT_EQ(raw.readResponse(10000).rfind("HTTP/1.1 413", 0), 0u);
  }
  // A run's body within that limit is read whole.
  EXPECT_EQ(postRun(*c, p, good + std::string(std::size_t(4) << 20, '#'), "ember-big-0001").status, 400);
  // Other routes keep the small limit.
  EXPECT_EQ(send(*c, "POST", "/v1/players", json{{"name", std::string(8192, 'a')}}.dump()).status, 413);
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM runs"), 1);

  EXPECT_EQ(postRun(*c, p, record(2, 4011, 65442), "ember-run-0003").status, 202);  // the burst of 4 is spent
  const Reply limited = postRun(*c, p, record(3, 4011, 65442), "ember-run-0004");
  EXPECT_EQ(limited.status, 429);
  EXPECT_TRUE(limited.headers.count("Retry-After"));
  EXPECT_EQ(send(*c, "GET", "/v1/runs/999999").status, 404);
  EXPECT_EQ(send(*c, "GET", "/v1/levels/0/top").status, 404);
  EXPECT_EQ(send(*c, "GET", "/v1/levels/3001/record").status, 404);
}

// The lease: an instance is killed (SIGKILL) while its verifier's re-run is under way. While it
// lives, its lease is renewed and the other instance leaves the run alone; once it is dead, the
// run is taken up by the other instance after the lease runs out, and verified.
TEST_P(Runs, ARunWhoseVerifierWasKilledIsVerifiedByAnotherInstanceAfterItsLease) {
  const double lease = 3;  // renewed every second: a busy machine has two to spare
  const std::string hang = std::to_string(200000 + ::getpid() % 100000 * 2 + (GetParam() == Backend::Postgres));
  auto doomed = start(verifying(kFake + " hang " + hang, 1, lease));
  auto c = doomed->client();
  Player p = registerPlayer(*c, "Phoenix");
  ASSERT_TRUE(p.id);
  const Reply posted = postRun(*c, p, record(9, 4000, 66000), "phoenix-run-1");
  ASSERT_EQ(posted.status, 202);
  const long long id = posted.body["run_id"].get<long long>();
  ASSERT_TRUE(eventually([&] { return events(*doomed, "run_claimed", id) == 1 && sleeperRuns(hang); }))
      << "the first instance never started its re-run";

  auto survivor = start(verifying(kFake, 2, lease));
  // More than two leases pass with both instances up (a renewal every third of a lease): the
  // hanging re-run's lease is renewed and the survivor never takes the run.
  const int renewedBefore = events(*doomed, "run_lease_renewed", id);
  ASSERT_TRUE(eventually([&] { return events(*doomed, "run_lease_renewed", id) >= renewedBefore + 7; }));
  EXPECT_EQ(events(*survivor, "run_claimed", id), 0);
  EXPECT_EQ(send(*c, "GET", "/v1/runs/" + std::to_string(id)).body["state"], "pending");

  doomed->kill9();
  EXPECT_TRUE(eventually([&] { return !sleeperRuns(hang); }, std::chrono::seconds(10)))
      << "the re-run outlived the instance that started it";
  auto s = survivor->client();
  const json run = settled(*s, id);
  EXPECT_EQ(run["state"], "verified") << run.dump();
  EXPECT_EQ(events(*survivor, "run_claimed", id), 1);
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM runs WHERE id = " + std::to_string(id) + " AND attempts = 2"), 1);
  EXPECT_EQ(send(*s, "GET", "/v1/levels/9/top").body["entries"][0]["run_id"], id);
}

// Several instances with several verifiers each on one database: every run is re-run once.
TEST_P(Runs, InstancesSharingTheQueueReRunEachRunOnce) {
  auto one = start(verifying(kFake, 3)), two = start(verifying(kFake, 3));
  auto c = one->client();
  std::vector<long long> ids;
  for (int i = 0; i < 4; ++i) {
    Player p = registerPlayer(*c, "Queue" + std::to_string(i));
    ASSERT_TRUE(p.id);
    for (int k = 0; k < 5; ++k) {
      Reply r = postRun(*c, p, record(1 + k, 4000 + i, 66000 + 10 * k), "queue-" + std::to_string(i) + "-" + std::to_string(k) + "-run");
      ASSERT_EQ(r.status, 202);
      ids.push_back(r.body["run_id"].get<long long>());
    }
  }
  for (long long id : ids) EXPECT_EQ(settled(*c, id)["state"], "verified");
  for (long long id : ids) EXPECT_EQ(events(*one, "run_claimed", id) + events(*two, "run_claimed", id), 1) << id;
}

// Records crafted to make the re-run spin, allocate or sleep without end are stopped at the
// verifier's limits and rejected, with the limit as the reason; the service serves on.
TEST_P(Runs, ReRunsThatWouldNeverEndAreStoppedAtTheirLimitsAndRejected) {
  std::vector<std::string> flags = verifying(kFake, 3);
  // The wall-clock limit far above the processor limit, so that a spin meets the processor limit
  // first even on a busy machine.
  flags.insert(flags.end(), {"--verify-cpu", "1", "--verify-wall", "10", "--verify-memory", "128"});
  auto svc = start(flags);
  auto c = svc->client();
  Player p = registerPlayer(*c, "Hostile");
  ASSERT_TRUE(p.id);
  struct Case {
    const char* build;
    const char* reason;
  };
  const Case cases[] = {
      {"spin", "processor-time limit"},
      {"hoard", "without a verdict"},
      {"sleep", "its time limit"},
  };
  std::vector<long long> ids;
  for (const Case& k : cases) {
    Reply r = postRun(*c, p, record(11, 4000, 66000, k.build), std::string("hostile-") + k.build);
    ASSERT_EQ(r.status, 202);
    ids.push_back(r.body["run_id"].get<long long>());
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    const json run = settled(*c, ids[i]);
    EXPECT_EQ(run["state"], "rejected") << cases[i].build;
    EXPECT_NE(run.value("reason", "").find(cases[i].reason), std::string::npos) << cases[i].build << ": " << run.dump();
  }
  EXPECT_EQ(send(*c, "GET", "/healthz").status, 200);
}

#ifdef EMBERWING_BINARY
// The real game: a race its autopilot flew is posted, re-run by the game's own verify mode and
// verified; the same race claiming one frame less is rejected.
TEST(RunsWithTheGame, ARealRaceIsVerifiedByTheGameAndAFalseClaimIsRejected) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the game under a sanitizer cannot start inside the verifier's memory limit";
#endif
  const auto dir = std::filesystem::temp_directory_path() / ("scores-real-race-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string fly = std::string(EMBERWING_BINARY) + " --headless --autopilot --level 1 --frames 6000 --prefs " +
                          (dir / "p.json").string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(fly.c_str()), 0);
  std::ifstream in(dir / "best" / "layout1-dragon1.run", std::ios::binary);
  const std::string race((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(dir);
  ASSERT_FALSE(race.empty()) << "the game kept no best run";
  const size_t at = race.find("\nframes ") + 8;
  const long long frames = std::stoll(race.substr(at, race.find('\n', at) - at));
  std::string falseClaim = race;
  falseClaim.replace(at, race.find('\n', at) - at, std::to_string(frames - 1));

  TestDatabase db(Backend::Sqlite);
  Service svc(db.setting(), verifying(std::string(EMBERWING_BINARY) + " --verify", 2));
  ASSERT_TRUE(svc.running()) << svc.whyNotRunning();
  auto c = svc.client();
  Player p = registerPlayer(*c, "Autopilot");
  ASSERT_TRUE(p.id);
  const Reply honest = postRun(*c, p, race, "real-race-0001"), forged = postRun(*c, p, falseClaim, "real-race-0002");
  ASSERT_EQ(honest.status, 202) << honest.raw;
  ASSERT_EQ(forged.status, 202) << forged.raw;
  const json verified = settled(*c, honest.body["run_id"].get<long long>());
  EXPECT_EQ(verified["state"], "verified") << verified.dump();
  EXPECT_EQ(verified["frames"], frames);
  const json rejected = settled(*c, forged.body["run_id"].get<long long>());
  EXPECT_EQ(rejected["state"], "rejected");
  EXPECT_NE(rejected.value("reason", "").find("mismatch"), std::string::npos) << rejected.dump();
  const Reply record = send(*c, "GET", "/v1/levels/1/record");
  EXPECT_EQ(record.raw, race);
}
#endif

INSTANTIATE_TEST_SUITE_P(Stores, Runs, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& param) { return std::string(backendName(param.param)); });

}  // namespace
}  // namespace scores::test
