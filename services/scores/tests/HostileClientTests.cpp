// Clients that misbehave on purpose: slow, idle, oversized. None may keep a real request waiting,
// fill the service's memory, or keep it from stopping.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "ServiceHarness.h"

namespace scores::test {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

class HostileClients : public ::testing::Test {
 protected:
  std::unique_ptr<Service> start(std::vector<std::string> flags) {
    flags.insert(flags.begin(), kNoLimits.begin(), kNoLimits.end());
    auto s = std::make_unique<Service>(db_.setting(), std::move(flags));
    EXPECT_TRUE(s->running()) << "the service did not start";
    return s;
  }
  TestDatabase db_{Backend::Sqlite};
};

std::string statusLine(const std::string& response) { return response.substr(0, response.find("\r\n")); }

// Each opens a request and then sends one header line at a time, slower than the header
// deadline allows, as the slow-loris attack does.
TEST_F(HostileClients, SlowHeaderSendersAreDroppedAndNeverDelayARealRequest) {
  auto svc = start({"--threads", "2", "--header-timeout", "1", "--max-connections-per-address", "1000"});
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 40; ++i) {
    slow.push_back(std::make_unique<RawConnection>(svc->port(), "127.0.0.2"));
    ASSERT_TRUE(slow.back()->connected());
    ASSERT_TRUE(slow.back()->send("GET /v1/top HTTP/1.1\r\nHost: scores\r\n"));
  }
  auto c = svc->client();
  EXPECT_EQ(send(*c, "GET", "/v1/top").status, 200) << "a real request among 40 slow clients on 2 threads";

  std::vector<bool> dropped(slow.size(), false);
  size_t left = slow.size();
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (int line = 0; left > 0 && Clock::now() < deadline; ++line) {
    for (size_t i = 0; i < slow.size(); ++i) {
      if (dropped[i]) continue;
      if (slow[i]->readable(0) || !slow[i]->send("X-Line-" + std::to_string(line) + ": still here\r\n")) {
        const std::string rest = slow[i]->readUntilClosed(2000);
        EXPECT_TRUE(rest.empty() || statusLine(rest) == "HTTP/1.1 408 Request Timeout") << rest;
        dropped[i] = true;
        --left;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(left, 0u) << "slow clients still connected after 20 s with a 1 s header deadline";
}

// Connections beyond the caps are told 503 and closed at once; those within them are served.
TEST_F(HostileClients, ConnectionsAreCappedPerAddressAndInAll) {
  auto svc = start({"--max-connections-per-address", "5", "--max-connections", "12"});
  const std::string request = "GET /healthz HTTP/1.1\r\nHost: scores\r\n\r\n";
  std::vector<std::unique_ptr<RawConnection>> held;
  // The status of a request on a new connection from `from`, which is then kept open.
  auto served = [&](const std::string& from) {
    auto conn = std::make_unique<RawConnection>(svc->port(), from);
    EXPECT_TRUE(conn->connected());
    conn->send(request);
    const std::string status = statusLine(conn->readResponse(5000));
    held.push_back(std::move(conn));
    return status;
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(served("127.0.0.2"), "HTTP/1.1 200 OK") << "connection " << i;
  EXPECT_EQ(served("127.0.0.2"), "HTTP/1.1 503 Service Unavailable") << "a sixth from one address";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(served("127.0.0.3"), "HTTP/1.1 200 OK") << "another address, " << i;
  auto c = svc->client();
  c->set_keep_alive(true);  // stays open: the eleventh
  EXPECT_EQ(send(*c, "GET", "/v1/top").status, 200) << "the eleventh connection in all";
  EXPECT_EQ(served("127.0.0.4"), "HTTP/1.1 200 OK");
  EXPECT_EQ(served("127.0.0.5"), "HTTP/1.1 503 Service Unavailable") << "the thirteenth in all";
  held.clear();  // closing them frees their places
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  std::string status;
  while ((status = served("127.0.0.5")) != "HTTP/1.1 200 OK" && Clock::now() < deadline) held.clear();
  EXPECT_EQ(status, "HTTP/1.1 200 OK") << "places freed by closed connections";
}

// The service closes a connection after its share of requests (1000); the client's next
// connection must not be refused because the old one still held the address's only place.
TEST_F(HostileClients, AClientAtItsCapGoesOnPastItsConnectionsShare) {
  auto svc = start({"--max-connections-per-address", "1"});
  auto c = svc->client();
  c->set_keep_alive(true);
  Player p = registerPlayer(*c, "Steady");
  ASSERT_TRUE(p.id);
  for (int k = 1; k <= 1100; ++k)
    ASSERT_EQ(postScore(*c, p, 5 * k, "steady-" + std::to_string(k)).status, 200) << "post " << k;
}

// A chunked body has no length to refuse up front: it is counted as it arrives and refused as
// soon as it passes --max-body, long before the client is done sending.
TEST_F(HostileClients, ChunkedBodyPastTheLimitIsRefusedAsItArrives) {
  auto svc = start({"--max-body", "1024"});
  RawConnection conn(svc->port());
  ASSERT_TRUE(conn.send("POST /v1/players HTTP/1.1\r\nHost: scores\r\nContent-Type: application/json\r\n"
                        "Transfer-Encoding: chunked\r\n\r\n"));
  const std::string chunk = "4000\r\n" + std::string(0x4000, ' ') + "\r\n";
  constexpr size_t kChunks = 4096;  // 64 MiB, far more than the service lets through
  size_t sent = 0;
  while (sent < kChunks && !conn.readable(0) && conn.send(chunk)) ++sent;
  const std::string reply = conn.readUntilClosed(5000);
  EXPECT_EQ(statusLine(reply), "HTTP/1.1 413 Payload Too Large") << reply;
  EXPECT_LT(sent, kChunks) << "the service took the whole body";
  EXPECT_NE(reply.find("\"error\""), std::string::npos) << reply;
  auto c = svc->client();
  EXPECT_EQ(send(*c, "GET", "/healthz").status, 200);
  EXPECT_EQ(db_.count("SELECT COUNT(*) FROM players"), 0);
}

TEST_F(HostileClients, HugeOrTooManyHeadersAreRefused) {
  auto svc = start({});
  auto headers = [](int count, size_t size) {
    std::string h;
    for (int i = 0; i < count; ++i) h += "X-Filler-" + std::to_string(i) + ": " + std::string(size, 'z') + "\r\n";
    return h;
  };
  const std::string tooLarge = "HTTP/1.1 431 Request Header Fields Too Large";
  struct Case {
    const char* what;
    std::string target, headers, status;
  };
  const Case cases[] = {
      {"a 100 KB header line", "/v1/top", headers(1, 100'000), tooLarge},
      {"2 MB of header lines", "/v1/top", headers(2000, 1000), tooLarge},
      {"100 small headers", "/v1/top", headers(100, 4), tooLarge},
      {"a 300 KB request target", "/v1/top?n=" + std::string(300'000, '1'), "", tooLarge},
      {"40 small headers", "/v1/top", headers(40, 4), "HTTP/1.1 200 OK"},
  };
  for (const Case& k : cases) {
    RawConnection conn(svc->port());
    conn.send("GET " + k.target + " HTTP/1.1\r\nHost: scores\r\n" + k.headers + "\r\n");
    const std::string reply = conn.readResponse(5000);
    EXPECT_EQ(statusLine(reply), k.status) << k.what;
  }
}

TEST_F(HostileClients, ContentTypeMustBeJsonExactly) {
  auto svc = start({});
  auto c = svc->client();
  struct Case {
    const char* type;
    int status;
  };
  const Case cases[] = {
      {"application/json", 201},          {"application/json; charset=utf-8", 201},
      {"Application/JSON;charset=UTF-8", 201}, {"application/jsonevil", 415},
      {"application/json-patch+json", 415},    {"text/json", 415},
      {"application/x-www-form-urlencoded", 415}, {"", 415},
  };
  int n = 0;
  for (const Case& k : cases) {
    const std::string name = "Typed " + std::to_string(++n);
    Reply r = send(*c, "POST", "/v1/players", json{{"name", name}}.dump(), "", k.type);
    EXPECT_EQ(r.status, k.status) << "'" << k.type << "': " << r.raw;
  }
}

// Told to stop, the service stops in moments, whatever its clients are in the middle of.
TEST_F(HostileClients, StopsPromptlyWhateverTheClientsDo) {
  auto svc = start({"--max-connections-per-address", "1000", "--header-timeout", "60", "--body-timeout", "60"});
  std::vector<std::unique_ptr<RawConnection>> clients;
  for (int i = 0; i < 30; ++i) {
    auto conn = std::make_unique<RawConnection>(svc->port(), "127.0.0.2");
    ASSERT_TRUE(conn->connected());
    if (i % 3 == 1) conn->send("GET /v1/top HTTP/1.1\r\nHost: scores\r\nX-Slow: ");  // mid-header
    if (i % 3 == 2)
      conn->send("POST /v1/players HTTP/1.1\r\nHost: scores\r\nContent-Type: application/json\r\n"
                 "Content-Length: 200\r\n\r\n{\"name\":");  // mid-body
    clients.push_back(std::move(conn));
  }
  auto c = svc->client();
  ASSERT_EQ(send(*c, "GET", "/v1/top").status, 200);  // every connection above has been accepted
  EXPECT_EQ(svc->stopWithin(10), 0) << "still running 10 s after SIGTERM";
}

// Look-alikes of a name are that name: taken, or refused for what makes them look alike.
TEST_F(HostileClients, LookAlikeNamesAreOneName) {
  auto svc = start({});
  auto c = svc->client();
  ASSERT_TRUE(registerPlayer(*c, "Alice").id);
  struct Case {
    const char* name;
    int status;
  };
  const Case cases[] = {
      {"ALICE", 409},
      {"\uFF21\uFF4C\uFF49\uFF43\uFF45", 409},  // full-width
      {"AIice", 409},                              // a capital I for the l
      {"Alice\uFE0F", 422},
      {"Al\u034Fice", 422},
      {"\u0410lice", 422},  // a Cyrillic A
      {"\u3164", 422},
      {"\u2800", 422},
      {"\u202EecilA", 422},
  };
  for (const Case& k : cases)
    EXPECT_EQ(send(*c, "POST", "/v1/players", json{{"name", k.name}}.dump()).status, k.status) << k.name;
  Reply wide = send(*c, "POST", "/v1/players", json{{"name", "\uFF22\uFF4F\uFF42"}}.dump());
  ASSERT_EQ(wide.status, 201);
  EXPECT_EQ(wide.body["name"], "Bob");  // stored and answered normalised
  EXPECT_EQ(db_.count("SELECT COUNT(*) FROM players WHERE name = 'Bob'"), 1);
}

}  // namespace
}  // namespace scores::test
