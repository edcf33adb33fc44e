// The service end to end over loopback, against SQLite and against PostgreSQL.
// (Not in the ThreadSanitizer pass: the HTTP library is a prebuilt shared library without its
// instrumentation, and the sanitizer reports accesses inside it that it cannot see ordered.)
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ServiceHarness.h"

namespace scores::test {
namespace {

using nlohmann::json;

// Runs each test against the backend given as its parameter, with a database of its own. Tests
// keep their services in local variables, so these are gone before the fixture lets go of db_.
class Board : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    // A skip in SetUp also keeps the test's body from running, so a missing backend does not show
    // as a failure.
    if (!db_->available()) GTEST_SKIP() << db_->why();
  }
  // Each call starts another service on the same database, which the tests with two instances and
  // with a restart rely on. EXPECT is used because ASSERT needs a function that returns void.
  std::unique_ptr<Service> start(std::vector<std::string> flags = kNoLimits) {
    auto s = std::make_unique<Service>(db_->setting(), std::move(flags));
    EXPECT_TRUE(s->running()) << s->whyNotRunning();
    return s;
  }
  std::unique_ptr<TestDatabase> db_;
};

// Keeps the order of the reply, so comparing the result with a list checks the ranking as well as
// the members.
std::vector<std::string> names(const json& entries) {
  std::vector<std::string> out;
  for (const json& e : entries) out.push_back(e["name"]);
  return out;
}

TEST_P(Board, TopOrdersByScoreThenByWhoReachedItFirst) {
  auto svc = start();
  auto c = svc->client();
  // Ash registers before Birch but reaches 30 after her, so a board that broke ties by player id
  // would fail here.
  Player a = registerPlayer(*c, "Ash"), b = registerPlayer(*c, "Birch"), d = registerPlayer(*c, "Cedar"),
         e = registerPlayer(*c, "Dogwood");
  ASSERT_TRUE(a.id && b.id && d.id && e.id);
  ASSERT_EQ(postScore(*c, b, 30, "post-b-0001").status, 200);
  ASSERT_EQ(postScore(*c, a, 30, "post-a-0001").status, 200);  // ties Birch, later
  ASSERT_EQ(postScore(*c, d, 45, "post-c-0001").status, 200);
  ASSERT_EQ(postScore(*c, e, 10, "post-d-0001").status, 200);
  // Dogwood climbs to 30 last: behind both who were there before.
  Reply up = postScore(*c, e, 30, "post-d-0002");
  ASSERT_EQ(up.status, 200);
  // "best" is the player's top score after the post, and "improved" tells whether this post raised
  // it.
  EXPECT_EQ(up.body["best"], 30);
  EXPECT_EQ(up.body["improved"], true);

  Reply top = send(*c, "GET", "/v1/top?n=10");
  ASSERT_EQ(top.status, 200);
  EXPECT_EQ(names(top.body["entries"]), (std::vector<std::string>{"Cedar", "Birch", "Ash", "Dogwood"}));
  // Ranks count places and are not shared: the three players at 30 stand at 2, 3 and 4.
  EXPECT_EQ(top.body["entries"][0]["rank"], 1);
  EXPECT_EQ(top.body["entries"][3]["rank"], 4);
  EXPECT_EQ(top.body["entries"][0]["score"], 45);

  // The cut falls inside the tie at 30, so the tie order also decides who is left out.
  Reply two = send(*c, "GET", "/v1/top?n=2");
  EXPECT_EQ(names(two.body["entries"]), (std::vector<std::string>{"Cedar", "Birch"}));
}

TEST_P(Board, LowerPostKeepsBestAndRepeatedPostIdChangesNothing) {
  auto svc = start();
  auto c = svc->client();
  Player p = registerPlayer(*c, "Ember");
  // The post id is what makes a retry harmless: the same id with the same score is answered as a
  // duplicate, and with another score it is a conflict.
  ASSERT_EQ(postScore(*c, p, 50, "first-post").body["best"], 50);
  Reply lower = postScore(*c, p, 20, "second-post");
  ASSERT_EQ(lower.status, 200);
  EXPECT_EQ(lower.body["best"], 50);
  EXPECT_EQ(lower.body["improved"], false);

  Reply again = postScore(*c, p, 50, "first-post");
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body["duplicate"], true);
  EXPECT_EQ(postScore(*c, p, 55, "first-post").status, 409);  // same id, other score
  // "first-post" and "second-post" only: neither the repeat nor the conflicting post left a row.
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM posts"), 2);
  EXPECT_EQ(send(*c, "GET", "/v1/top").body["entries"][0]["score"], 50);
}

TEST_P(Board, StandingGivesRankAndNeighbours) {
  auto svc = start();
  auto c = svc->client();
  std::vector<Player> ps;
  for (int i = 0; i < 7; ++i) {
    ps.push_back(registerPlayer(*c, "Rider " + std::to_string(i)));
    // Scores run 100, 90 and so on down to 40, so "Rider i" has rank i + 1.
    ASSERT_EQ(postScore(*c, ps.back(), 100 - 10 * i, "post-" + std::to_string(i) + "-xxxx").status, 200);
  }
  // Rider 3 has 70 points and rank 4. Two neighbours on each side are ranks 2 and 3 above and 5
  // and 6 below, both lists running from better to worse.
  Reply s = send(*c, "GET", "/v1/players/" + std::to_string(ps[3].id) + "/standing?neighbours=2");
  ASSERT_EQ(s.status, 200);
  EXPECT_EQ(s.body["rank"], 4);
  EXPECT_EQ(s.body["score"], 70);
  EXPECT_EQ(names(s.body["above"]), (std::vector<std::string>{"Rider 1", "Rider 2"}));
  EXPECT_EQ(names(s.body["below"]), (std::vector<std::string>{"Rider 4", "Rider 5"}));
  EXPECT_EQ(s.body["above"][0]["rank"], 2);
  EXPECT_EQ(s.body["below"][1]["rank"], 6);

  // The leader has nobody above, and the empty side is not made up for with more players below.
  Reply first = send(*c, "GET", "/v1/players/" + std::to_string(ps[0].id) + "/standing?neighbours=3");
  EXPECT_EQ(first.body["rank"], 1);
  EXPECT_TRUE(first.body["above"].empty());
  EXPECT_EQ(first.body["below"].size(), 3u);

  // A registered player without a score has no rank, and gets the same 404 as an id that does not
  // exist.
  Player idle = registerPlayer(*c, "Idle");
  EXPECT_EQ(send(*c, "GET", "/v1/players/" + std::to_string(idle.id) + "/standing").status, 404);
  EXPECT_EQ(send(*c, "GET", "/v1/players/999999/standing").status, 404);
}

TEST_P(Board, RenameShowsOnTheBoardAndKeepsNamesUnique) {
  auto svc = start();
  auto c = svc->client();
  Player a = registerPlayer(*c, "  Spark   Plug  ");
  Player b = registerPlayer(*c, "Flint");
  ASSERT_EQ(postScore(*c, a, 15, "post-aaaa-1").status, 200);
  EXPECT_EQ(send(*c, "GET", "/v1/top").body["entries"][0]["name"], "Spark Plug");  // trimmed, one space
  const std::string path = "/v1/players/" + std::to_string(a.id);
  // A rename needs the player's own token; the service answers with the name as stored.
  Reply r = send(*c, "PATCH", path, json{{"name", "Cinder"}}.dump(), a.token);
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body["name"], "Cinder");
  EXPECT_EQ(send(*c, "GET", "/v1/top").body["entries"][0]["name"], "Cinder");
  // Names are unique without regard to case, so "FLINT" clashes with the other player's "Flint".
  EXPECT_EQ(send(*c, "PATCH", path, json{{"name", "FLINT"}}.dump(), a.token).status, 409);
  EXPECT_EQ(send(*c, "PATCH", path, json{{"name", "Cinder"}}.dump(), b.token).status, 401);  // not b's
  // The check for a taken name must leave out the player's own row, or changing only the case
  // would be refused.
  EXPECT_EQ(send(*c, "PATCH", path, json{{"name", "cinder"}}.dump(), a.token).status, 200);  // own name, new case
  EXPECT_EQ(registerPlayer(*c, "Spark Plug").id != 0, true);  // the old name is free again
}

// Each request is wrong in one way; each gets its status and leaves the database as it was.
TEST_P(Board, BadRequestsGetAClearClientErrorAndStoreNothing) {
  // The body limit is lowered to 1024 bytes so that a name of 2000 characters goes over it, while
  // the other cases stay well below.
  auto svc = start(std::vector<std::string>{"--address-rate", "0", "--register-rate", "0", "--player-rate", "0",
                                            "--max-body", "1024"});
  auto c = svc->client();
  Player p = registerPlayer(*c, "Keeper");
  // Exists to lend a valid token that belongs to somebody else.
  Player other = registerPlayer(*c, "Other");
  ASSERT_EQ(postScore(*c, p, 40, "keeper-001").status, 200);
  const std::string scores = "/v1/players/" + std::to_string(p.id) + "/scores";
  const std::string self = "/v1/players/" + std::to_string(p.id);
  // Has the length and the digits of a real token, so it passes the header check and is refused
  // only when its hash is compared.
  const std::string wrongToken(64, 'a');
  // contentType comes last and has a default, so only the case about the content type has to name
  // one.
  struct Case {
    const char* what;
    std::string method, path, body, token;
    int status;
    std::string contentType = "application/json";
  };
  // A body of the wrong shape or type expects 400, while a well-formed value that breaks a rule
  // expects 422. So 15005, a whole number over the top, gets 422, but the huge score, which does
  // not fit in 64 bits, gets 400 like the fractional one. The refused posts share an unused post
  // id, so the service cannot take one for a repeat of the post stored above.
  const std::vector<Case> cases = {
      {"malformed JSON", "POST", "/v1/players", "{\"name\": \"Ab", "", 400},
      {"not an object", "POST", "/v1/players", "[\"Ab\"]", "", 400},
      {"unknown field", "POST", "/v1/players", R"({"name":"Newcomer","admin":true})", "", 400},
      {"name of the wrong type", "POST", "/v1/players", R"({"name":17})", "", 400},
      {"missing name", "POST", "/v1/players", "{}", "", 400},
      {"empty name", "POST", "/v1/players", R"({"name":""})", "", 422},
      {"blank name", "POST", "/v1/players", R"({"name":"   "})", "", 422},
      {"21 characters", "POST", "/v1/players", R"({"name":"abcdefghijklmnopqrstu"})", "", 422},
      {"control character", "POST", "/v1/players", R"({"name":"Bad\u0007Bell"})", "", 422},
      {"direction override", "POST", "/v1/players", R"({"name":"abc\u202Edef"})", "", 422},
      {"taken in another case", "POST", "/v1/players", R"({"name":"KEEPER"})", "", 409},
      {"not JSON content", "POST", "/v1/players", R"({"name":"Plain"})", "", 415, "text/plain"},
      {"too large", "POST", "/v1/players", "{\"name\":\"" + std::string(2000, 'x') + "\"}", "", 413},
      {"score as a string", "POST", scores, R"({"score":"50","post_id":"keeper-002"})", p.token, 400},
      {"fractional score", "POST", scores, R"({"score":50.5,"post_id":"keeper-002"})", p.token, 400},
      {"score not a step of 5", "POST", scores, R"({"score":52,"post_id":"keeper-002"})", p.token, 422},
      {"negative score", "POST", scores, R"({"score":-5,"post_id":"keeper-002"})", p.token, 422},
      {"score over the top", "POST", scores, R"({"score":15005,"post_id":"keeper-002"})", p.token, 422},
      {"huge score", "POST", scores, R"({"score":184467440737095516150,"post_id":"keeper-002"})", p.token, 400},
      {"missing post id", "POST", scores, R"({"score":50})", p.token, 400},
      {"bad post id", "POST", scores, R"({"score":50,"post_id":"a b"})", p.token, 422},
      {"extra field in a post", "POST", scores, R"({"score":50,"post_id":"keeper-002","x":1})", p.token, 400},
      {"no token", "POST", scores, R"({"score":50,"post_id":"keeper-002"})", "", 401},
      {"wrong token", "POST", scores, R"({"score":50,"post_id":"keeper-002"})", wrongToken, 401},
      {"another player's token", "POST", scores, R"({"score":50,"post_id":"keeper-002"})", other.token, 401},
      {"unknown player", "POST", "/v1/players/987654/scores", R"({"score":50,"post_id":"keeper-002"})", p.token, 404},
      {"rename without token", "PATCH", self, R"({"name":"Thief"})", "", 401},
      {"rename to a bad name", "PATCH", self, R"({"name":"\u0000"})", p.token, 422},
      {"top of 0", "GET", "/v1/top?n=0", "", "", 400},
      {"top of words", "GET", "/v1/top?n=ten", "", "", 400},
      {"unknown parameter", "GET", "/v1/top?limit=5", "", "", 400},
      {"unknown route", "GET", "/v1/nothing", "", "", 404},
  };
  for (const Case& k : cases) {
    Reply r = send(*c, k.method, k.path, k.body, k.token, k.contentType);
    // EXPECT lets the remaining cases run after a mismatch, and the label tells which one failed.
    EXPECT_EQ(r.status, k.status) << k.what << ": " << r.raw;
    EXPECT_TRUE(r.body.is_object() && r.body.contains("error")) << k.what << " has no JSON error: " << r.raw;
  }
  // Keeper and Other, the one post made before the cases, and Keeper's best still at 40: no
  // refused request left a trace.
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM players"), 2);
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM posts"), 1);
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM players WHERE name = 'Keeper' AND best = 40"), 1);
  // The service must still answer after all of these.
  Reply health = send(*c, "GET", "/healthz");
  EXPECT_EQ(health.status, 200);
}

TEST_P(Board, RateLimitsAnswer429WithRetryAfter) {
  // At 0.01 a second a bucket gains one request in 100 s, so during the test the bursts are in
  // effect the whole allowance.
  auto svc = start({"--address-rate", "0.01", "--address-burst", "12", "--player-rate", "0.01", "--player-burst",
                    "2", "--register-rate", "0.01", "--register-burst", "2"});
  auto c = svc->client();
  Player p = registerPlayer(*c, "Quick");
  ASSERT_TRUE(p.id);
  ASSERT_TRUE(registerPlayer(*c, "Quicker").id);
  // The name is valid and free; only the registration burst of 2 stands in its way.
  Reply third = send(*c, "POST", "/v1/players", json{{"name", "Quickest"}}.dump());
  EXPECT_EQ(third.status, 429);
  EXPECT_TRUE(third.headers.count("Retry-After"));
  EXPECT_EQ(postScore(*c, p, 5, "quick-0001").status, 200);
  EXPECT_EQ(postScore(*c, p, 10, "quick-0002").status, 200);
  // The third post goes over the player's burst of 2. The count below shows that it was refused
  // before it was stored: the best stays 10, not 15.
  EXPECT_EQ(postScore(*c, p, 15, "quick-0003").status, 429);
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM players WHERE best = 10"), 1);
  int limited = 0;
  // Six requests came before this, four of them accepted. Even if the refused ones were not
  // charged, ten more make 14, over the burst of 12. The exact number of refusals is left open.
  for (int i = 0; i < 10; ++i) limited += send(*c, "GET", "/v1/top").status == 429;
  EXPECT_GT(limited, 0);  // the address ran out of its 12
}

TEST_P(Board, LogIsJsonLinesWithoutTokens) {
  auto svc = start();
  auto c = svc->client();
  Player p = registerPlayer(*c, "Quiet");
  postScore(*c, p, 5, "quiet-0001");
  // A body that cannot be parsed, sent with a valid token: the error path must not log the token
  // either.
  send(*c, "POST", "/v1/players/" + std::to_string(p.id) + "/scores", "{", p.token);
  send(*c, "GET", "/v1/top");
  // The service is stopped first, so that the lines are read after its last request.
  svc->stop();
  int requests = 0;
  for (const std::string& line : svc->logLines()) {
    EXPECT_EQ(line.find(p.token), std::string::npos) << "a token in the log: " << line;
    // With exceptions off, a line that is not JSON gives a discarded value, which is no object, so
    // the next assertion prints the line instead of the test throwing.
    auto j = json::parse(line, nullptr, false);
    ASSERT_TRUE(j.is_object()) << line;
    EXPECT_TRUE(j.contains("ts") && j.contains("event")) << line;
    if (j["event"] == "request") {
      ++requests;
      EXPECT_TRUE(j.contains("status") && j.contains("path") && j.contains("ms")) << line;
    }
  }
  // The registration, the two posts and the read of the board, refused or not.
  EXPECT_EQ(requests, 4);
}

// Two instances on one database (as behind a load balancer) serve one board.
TEST_P(Board, TwoInstancesServeOneBoard) {
  auto first = start();
  auto second = start();
  auto a = first->client(), b = second->client();
  // Registered through one instance and used through the other, so the name, the token and the
  // post ids all have to come from the database and not from one process's memory.
  Player p = registerPlayer(*a, "Twin");
  ASSERT_TRUE(p.id);
  EXPECT_EQ(send(*b, "POST", "/v1/players", json{{"name", "twin"}}.dump()).status, 409);
  ASSERT_EQ(postScore(*b, p, 25, "twin-post-1").status, 200);
  Reply again = postScore(*a, p, 25, "twin-post-1");  // a retry that reaches the other instance
  EXPECT_EQ(again.body["duplicate"], true);
  Reply top = send(*a, "GET", "/v1/top");
  ASSERT_EQ(top.body["entries"].size(), 1u);
  EXPECT_EQ(top.body["entries"][0]["score"], 25);
  // The retry reached the instance that had not seen the first post, and still added no row.
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM posts"), 1);
}

// Many registrations at once, half of them for names already asked for in another case: each
// name is given once, every clash is told 409, and the winners can post.
TEST_P(Board, ConcurrentRegistrationsGiveEachNameOnce) {
  auto svc = start();
  constexpr int kThreads = 16;
  // Both vectors get their full size before the threads start, and each thread writes only its own
  // element, so no lock is needed.
  std::vector<int> statuses(kThreads);
  std::vector<Player> players(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      auto c = svc->client();
      // Threads 2k and 2k + 1 ask for the same name in different case: 0 and 1 for "rider 0" and
      // "RIDER 0", 14 and 15 for number 7.
      const std::string name = (i % 2 ? "RIDER " : "rider ") + std::to_string(i / 2);
      Reply r = send(*c, "POST", "/v1/players", json{{"name", name}}.dump());
      statuses[size_t(i)] = r.status;
      if (r.status == 201) players[size_t(i)] = {r.body["id"].get<long long>(), r.body["token"].get<std::string>()};
    });
  }
  for (auto& t : threads) t.join();
  for (int pair = 0; pair < kThreads / 2; ++pair) {
    const int a = statuses[size_t(2 * pair)], b = statuses[size_t(2 * pair + 1)];
    // Which of the two wins is up to timing, but it must be exactly one, and the other must get
    // 409 rather than a server error.
    EXPECT_TRUE((a == 201 && b == 409) || (a == 409 && b == 201)) << "pair " << pair << ": " << a << " " << b;
  }
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM players"), kThreads / 2);
  auto c = svc->client();
  for (const Player& p : players) {
    // The losers kept a default Player without an id.
    if (!p.id) continue;
    EXPECT_EQ(postScore(*c, p, 5, "first-post-" + std::to_string(p.id)).status, 200);
  }
  EXPECT_EQ(db_->count("SELECT COUNT(*) FROM players WHERE best = 5"), kThreads / 2);
}

// kill -9 in the middle of a burst of posts: every post the service acknowledged is there after
// a restart.
TEST_P(Board, KillNineLosesNoAcknowledgedScore) {
  auto svc = start();
  std::vector<Player> players;
  {
    auto c = svc->client();
    for (int i = 0; i < 8; ++i) players.push_back(registerPlayer(*c, "Crash " + std::to_string(i)));
  }
  // Each poster writes only its own element, and the vector is read after the join. The -1 marks a
  // player without an acknowledged post.
  std::vector<int> acked(players.size(), -1);
  std::atomic<int> total{0};
  std::vector<std::thread> posters;
  for (size_t i = 0; i < players.size(); ++i) {
    posters.emplace_back([&, i] {
      auto c = svc->client();
      // A short timeout, so that a poster waiting for an answer when the service is killed gives
      // up soon and can be joined.
      c->set_read_timeout(2);
      for (int k = 1; k <= 3000; ++k) {
        // Scores rise by 5 a post, up to 15000 at the 3000th, so every post is a new best. The
        // players use the same post ids, which therefore have to be told apart by player.
        Reply r = postScore(*c, players[i], 5 * k, "burst-" + std::to_string(k) + "-post");
        if (r.status != 200) return;  // the service is gone
        // Recorded only after a 200, so this is the highest score the service has promised to
        // keep.
        acked[i] = r.body["best"].get<int>();
        ++total;
      }
    });
  }
  // 60 s: a sanitizer build on a busy two-core machine acknowledges far fewer posts a second.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Eight players with up to 3000 posts each leave far more than 400 to send, so the kill is meant
  // to land while posts are still under way.
  while (total < 400 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  svc->kill9();
  for (auto& t : posters) t.join();
  // Stands after the join because a failed ASSERT returns from the test, and destroying a thread
  // that is still joinable ends the process.
  ASSERT_GE(total.load(), 400) << "waited 60 s for 400 acknowledged posts to interrupt; the burst was too slow";

  auto again = start();
  auto c = again->client();
  Reply top = send(*c, "GET", "/v1/top?n=100");
  ASSERT_EQ(top.status, 200);
  std::map<long long, int> stored;
  for (const json& e : top.body["entries"]) stored[e["id"].get<long long>()] = e["score"].get<int>();
  for (size_t i = 0; i < players.size(); ++i) {
    ASSERT_GT(acked[i], 0);
    // At least, not exactly: a post may have been stored just before the kill without its answer
    // getting out, say 255 stored with 250 acknowledged. A player missing from the board reads as
    // 0 and fails.
    EXPECT_GE(stored[players[i].id], acked[i]) << "player " << i << " lost an acknowledged score";
  }
}

// A write held up by the database (its lock taken, as a backup would) waits alone: the board
// still answers reads from other connections, here with one I/O thread and two handler threads,
// and the write goes through once the lock is let go.
TEST_P(Board, AWriteWaitingOnTheDatabaseHoldsUpNoOtherRequest) {
  // With two handler threads the waiting post may take up one, which leaves the other for the
  // reads. The single I/O thread must not wait on the database at all.
  auto svc = start({"--address-rate", "0", "--register-rate", "0", "--player-rate", "0", "--threads", "2",
                    "--io-threads", "1"});
  auto c = svc->client();
  const Player p = registerPlayer(*c, "Patient");
  ASSERT_EQ(postScore(*c, p, 100, "first-post").status, 200);
  // Held until reset() below; the first post is already stored, so the reads have a score to find.
  auto lock = db_->lockWrites();
  std::atomic<int> postStatus{0};
  std::thread poster([&] {
    auto own = svc->client();
    // Longer than the 20 s the test may wait for the post to reach the lock, so the client does
    // not give up first.
    own->set_read_timeout(30, 0);
    postStatus = postScore(*own, p, 200, "second-post").status;
  });
  // On PostgreSQL the post can be seen waiting for the lock; SQLite's writer sleeps in its busy
  // handler, out of sight.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (db_->lockWaiters() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // EXPECT and not ASSERT: returning here would leave the poster thread unjoined.
  EXPECT_NE(db_->lockWaiters(), 0) << "the post never waited for the lock (20 s)";
  Reply top = send(*c, "GET", "/v1/top");
  Reply standing = send(*c, "GET", "/v1/players/" + std::to_string(p.id) + "/standing");
  // Taken before the lock is let go, since the post may finish at any moment after that. 0 means
  // it has not been answered yet.
  const int statusWhileLocked = postStatus.load();
  lock.reset();
  poster.join();
  EXPECT_EQ(top.status, 200);
  EXPECT_EQ(standing.status, 200);
  // The board still shows the first score; the waiting 200 must not be visible before it is
  // stored.
  EXPECT_EQ(standing.body.value("score", 0), 100);
  EXPECT_EQ(statusWhileLocked, 0) << "the post was answered while the database held its lock";
  EXPECT_EQ(postStatus.load(), 200) << "the post did not go through once the lock was let go";
}

// Runs every TEST_P above once for each backend, and the lambda puts the backend's name in the
// test's name in place of an index.
INSTANTIATE_TEST_SUITE_P(Stores, Board, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& caseInfo) { return std::string(backendName(caseInfo.param)); });

}  // namespace
}  // namespace scores::test
