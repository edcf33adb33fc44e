// The leaderboard's HTTP transport and client against a hostile server on loopback: a reply with
// no end, a declared length far too large, a reply trickled out for ever, a reply that never comes.
// Each request ends, within its size bound and its deadline, and the game can always stop.
// (Suite names carry "Threads": the ThreadSanitizer pass runs them.)
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "engine/log/Log.h"
#include "leaderboard/HttpTransport.h"
#include "leaderboard/LeaderboardClient.h"
#include "leaderboard_hostile_server.h"
#include "main_queue.h"

namespace emberwing::test {
namespace {

using namespace std::chrono_literals;
using Mode = HostileServer::Mode;

// Runs `fn` on a thread of its own and waits up to 10 s for it; a call that does not return by
// then is abandoned through `cancel`, and the test fails naming what was awaited.
template <class Fn>
auto within10s(const char* what, Fn fn, ScoresTransport& cancel) {
  auto f = std::async(std::launch::async, fn);
  if (f.wait_for(10s) != std::future_status::ready) {
    ADD_FAILURE() << what << " did not return within 10 s";
    cancel.cancel();
  }
  return f.get();
}

template <class Pred>
bool waitFor(Pred done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

HttpTransport::Limits limits(std::chrono::milliseconds deadline) {
  HttpTransport::Limits l;
  l.maxReplyBytes = 64 * 1024;
  l.deadline = deadline;
  return l;
}

TEST(LeaderboardHttpThreads, AReplyWithNoEndIsCutAtTheSizeBound) {
  HostileServer server(Mode::EndlessChunks);
  HttpTransport t(server.url(), limits(30s));
  const HttpReply r = within10s("a request for an endless reply", [&] { return t.send("GET", "/v1/top?n=10", "", ""); }, t);
  EXPECT_TRUE(r.oversized);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.body.empty());
}

// Header lines are never given to the game to count: the bytes on the wire are.
TEST(LeaderboardHttpThreads, HeaderLinesWithNoEndAreCutAtTheWireBound) {
  HostileServer server(Mode::EndlessHeaders);
  HttpTransport t(server.url(), limits(30s));
  const HttpReply r = within10s("a request for endless headers", [&] { return t.send("GET", "/v1/top?n=10", "", ""); }, t);
  EXPECT_TRUE(r.oversized);
  EXPECT_EQ(r.status, 0);
}

TEST(LeaderboardHttpThreads, ADeclaredLengthPastTheBoundIsRefusedBeforeTheBody) {
  HostileServer server(Mode::Reply, "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\n[[[[");
  HttpTransport t(server.url(), limits(30s));
  const HttpReply r = within10s("a request for a huge reply", [&] { return t.send("GET", "/v1/top?n=10", "", ""); }, t);
  EXPECT_TRUE(r.oversized);
  EXPECT_EQ(r.status, 0);
}

TEST(LeaderboardHttpThreads, AReplyTrickledOutForEverEndsAtTheDeadline) {
  HostileServer server(Mode::Trickle);
  HttpTransport t(server.url(), limits(300ms));  // each byte comes well within the read timeout
  const HttpReply r = within10s("a request for a trickled reply", [&] { return t.send("GET", "/v1/top?n=10", "", ""); }, t);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.oversized);
  EXPECT_GT(server.bytesSent(), 0u);
}

TEST(LeaderboardHttpThreads, CancelEndsAStalledRequestAndRefusesLaterOnes) {
  HostileServer server(Mode::Stall);
  HttpTransport t(server.url(), limits(60s));
  auto pending = std::async(std::launch::async, [&] { return t.send("GET", "/v1/top?n=10", "", ""); });
  ASSERT_TRUE(waitFor([&] { return server.requests() == 1; })) << "the request did not reach the server";
  t.cancel();
  ASSERT_EQ(pending.wait_for(10s), std::future_status::ready) << "the stalled request did not end on cancel";
  EXPECT_EQ(pending.get().status, 0);
  EXPECT_EQ(t.send("GET", "/v1/top?n=10", "", "").status, 0);
  EXPECT_EQ(server.requests(), 1) << "no request after cancel";
}

TEST(LeaderboardHttpThreads, AWellFormedReplyStillArrivesWhole) {
  const std::string body = R"({"entries":[{"rank":1,"id":3,"name":"Ash","score":15}]})";
  HostileServer server(Mode::Reply, HostileServer::json(200, body));
  HttpTransport t(server.url(), limits(5s));
  const HttpReply r = within10s("a request", [&] { return t.send("GET", "/v1/top?n=10", "", ""); }, t);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, body);
  EXPECT_FALSE(r.oversized);
}

// A download (a level's race record) has a bound of its own, far above a board's: a record larger
// than the board's bounds (its wire bound too) arrives whole, and past its own bound it is cut.
TEST(LeaderboardHttpThreads, ADownloadIsReadToItsOwnBoundAndNoFurther) {
  const std::string record(400 * 1024, 'r');
  HostileServer whole(Mode::Reply, HostileServer::json(200, record));
  HttpTransport a(whole.url(), limits(10s));
  HttpReply r = within10s("a download", [&] { return a.download("/v1/levels/3/record", 1 << 20); }, a);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body.size(), record.size());
  r = within10s("a board request", [&] { return a.send("GET", "/v1/top?n=10", "", ""); }, a);
  EXPECT_TRUE(r.oversized) << "the same reply to a board request is past a board's bound";

  HostileServer declared(Mode::Reply, "HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\n\r\nemberwing race 1\n");
  HttpTransport b(declared.url(), limits(10s));
  r = within10s("a download declared too large", [&] { return b.download("/v1/levels/3/record", 1 << 20); }, b);
  EXPECT_TRUE(r.oversized);
  EXPECT_EQ(r.status, 0);

  HostileServer endless(Mode::EndlessChunks);
  HttpTransport c(endless.url(), limits(30s));
  r = within10s("a download with no end", [&] { return c.download("/v1/levels/3/record", 1 << 20); }, c);
  EXPECT_TRUE(r.oversized);
  EXPECT_TRUE(r.body.empty());
}

// The whole client, as the game runs it: a hostile service leaves the board offline and the
// game free to close whenever it likes.
TEST(LeaderboardHttpThreads, TheClientShowsAnUnreadableBoardAsOffline) {
  struct Case {
    const char* what;
    Mode mode;
    std::string reply;
  };
  const Case cases[] = {
      {"wrong types", Mode::Reply, HostileServer::json(200, R"({"entries":[{"rank":"first","id":"seven","name":5,"score":1}]})")},
      {"an endless body", Mode::EndlessChunks, ""},
      {"endless headers", Mode::EndlessHeaders, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostileServer server(c.mode, c.reply);
    test::MainQueue main;
    ew::LogCapture log;
    LeaderboardClient::Settings s;
    s.firstRetry = 10ms;
    s.maxRetry = 40ms;
    LeaderboardClient client(s, std::make_unique<HttpTransport>(server.url(), limits(30s)), main.poster());
    client.refresh();
    EXPECT_TRUE(waitFor([&] {
      main.drain();
      return client.view().status == BoardStatus::Unreadable;
    })) << "the board did not turn to offline";
    // Asked again and again (each time on a fresh connection), it is still one line.
    EXPECT_TRUE(waitFor([&] {
      main.drain();
      return server.requests() >= 4;
    })) << "the board was not asked for again";
    EXPECT_EQ(client.view().status, BoardStatus::Unreadable);
    EXPECT_EQ(log.count("Leaderboard:"), 1u);
  }
}

TEST(LeaderboardHttpThreads, TheClientStopsAtOnceWhileAReplyIsStalled) {
  HostileServer server(Mode::Stall);
  test::MainQueue main;
  auto client = std::make_unique<LeaderboardClient>(LeaderboardClient::Settings{},
                                                    std::make_unique<HttpTransport>(server.url(), limits(60s)),
                                                    main.poster());
  client->refresh();
  ASSERT_TRUE(waitFor([&] { return server.requests() == 1; })) << "the board was not asked for";
  auto closing = std::async(std::launch::async, [&] { client.reset(); });
  ASSERT_EQ(closing.wait_for(10s), std::future_status::ready) << "the client did not stop while its request stalled";
}

}  // namespace
}  // namespace emberwing::test
