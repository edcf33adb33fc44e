// The leaderboard client against replies it did not expect: wrong types, out-of-range values,
// lists too long, bodies too large. Each is one log line and an offline board, never a crash.
// (Suite names carry "Threads": the ThreadSanitizer pass runs them.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/log/Log.h"
#include "leaderboard/LeaderboardClient.h"
#include "leaderboard/LeaderboardPanel.h"
#include "leaderboard/ServiceReplies.h"

namespace emberwing::test {
namespace {

using namespace std::chrono_literals;

// Checks the leaderboard's reply readers and then the client built on them, in two layers. The
// ServiceReplies tests hand reply text straight to the read functions, which return an empty
// result (or, for error text, the caller's fallback) when a reply is not acceptable. The
// LeaderboardRepliesThreads tests run a LeaderboardClient over a ScriptedTransport that answers
// each request from a lambda. What the client posts back collects in a Queue, and nothing posted
// runs until the test thread calls until(), which is also where the client's view is polled.
constexpr char kRow[] = R"({"rank":1,"id":3,"name":"Ash","score":15})";

TEST(ServiceReplies, WellFormedRepliesAreRead) {
  const auto top = readTop(std::string(R"({"entries":[)") + kRow + "]}");
  ASSERT_TRUE(top);
  ASSERT_EQ(top->size(), 1u);
  EXPECT_EQ((*top)[0].name, "Ash");
  EXPECT_EQ((*top)[0].score, 15);
  const auto reg = readRegistration(R"({"id":7,"name":"Ash","token":"0a1b"})");
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->id, 7);
  EXPECT_EQ(reg->token, "0a1b");
  const auto place = readStanding(
      R"({"rank":2,"id":7,"name":"Ash","score":5,"above":[{"rank":1,"id":3,"name":"Birch","score":9}],"below":[]})");
  ASSERT_TRUE(place);
  // The standing comes back as one list in board order: the "above" row first, then the player's
  // own, so with one row above, player 7 sits at index 1.
  ASSERT_EQ(place->size(), 2u);
  EXPECT_EQ((*place)[1].playerId, 7);
  EXPECT_EQ(readRename(R"({"id":7,"name":"Cedar"})"), "Cedar");
  // The second argument is what the caller gets when the reply holds no usable text, so "x" here
  // would mean the error was not read.
  EXPECT_EQ(readErrorText(R"({"error":"too long"})", "x"), "too long");
}

TEST(ServiceReplies, EveryFieldIsCheckedForTypeAndRange) {
  // Most entries are a good board with one thing wrong, so a failure points at a single check.
  // 2147483648 is one more than a signed 32-bit integer holds, and 18446744073709551615 is the
  // largest unsigned 64-bit value, which would turn into -1 if it were converted to a signed id
  // unchecked.
  const char* boards[] = {
      R"({"entries":[{"rank":"first","id":3,"name":"Ash","score":15}]})",
      R"({"entries":[{"rank":1,"id":"seven","name":"Ash","score":15}]})",
      R"({"entries":[{"rank":1,"id":3,"name":5,"score":15}]})",
      R"({"entries":[{"rank":1,"id":3,"name":"Ash","score":1.5}]})",
      R"({"entries":[{"rank":1,"id":3,"name":"Ash","score":2147483648}]})",
      R"({"entries":[{"rank":1,"id":3,"name":"Ash","score":-1}]})",
      R"({"entries":[{"rank":0,"id":3,"name":"Ash","score":1}]})",
      R"({"entries":[{"rank":1,"id":18446744073709551615,"name":"Ash","score":1}]})",
      R"({"entries":[{"rank":1,"id":3,"name":"","score":1}]})",
      R"({"entries":[{"rank":1,"id":3,"name":"A\nB","score":1}]})",
      R"({"entries":[{"rank":1,"id":3,"score":1}]})",
      R"({"entries":[7]})",
      R"({"entries":{}})",
      R"({"entries":null})",
      R"([])",
      "not json",
      "",
  };
  for (const char* b : boards) EXPECT_FALSE(readTop(b)) << b;
  std::string many = R"({"entries":[)";
  // The <= makes kMaxReplyRows + 1 rows, one over the limit. Every row but the first gets a comma
  // before it, so the text stays valid JSON and only the row count can be at fault.
  for (std::size_t i = 0; i <= kMaxReplyRows; ++i) many += std::string(i ? "," : "") + kRow;
  EXPECT_FALSE(readTop(many + "]}")) << "more rows than any board has";
  EXPECT_FALSE(readTop(R"({"entries":[{"rank":1,"id":3,"name":")" + std::string(kMaxReplyNameBytes + 1, 'a') +
                       R"(","score":1}]})"));

  const char* registrations[] = {
      R"({"id":"seven","name":"Ash","token":"t"})", R"({"id":7,"name":5,"token":"t"})",
      R"({"id":7,"name":"Ash","token":5})",         R"({"id":0,"name":"Ash","token":"t"})",
      R"({"id":7,"name":"Ash","token":""})",        R"({"id":7,"name":"Ash","token":"a b"})",
      R"({"id":7,"name":"Ash"})",                   R"({"id":-7,"name":"Ash","token":"t"})",
  };
  for (const char* r : registrations) EXPECT_FALSE(readRegistration(r)) << r;
  const char* standings[] = {
      R"({"rank":"first","id":7,"name":"Ash","score":5,"above":[],"below":[]})",
      R"({"rank":2,"id":7,"name":"Ash","score":5,"above":[{"rank":1}],"below":[]})",
      R"({"rank":2,"id":7,"name":"Ash","score":5,"above":[],"below":"none"})",
      R"({"rank":2,"id":7,"name":"Ash","score":5})",
  };
  for (const char* s : standings) EXPECT_FALSE(readStanding(s)) << s;
  EXPECT_FALSE(readRename(R"({"name":5})"));
  EXPECT_EQ(readErrorText(R"({"error":5})", "fallback"), "fallback");
  EXPECT_EQ(readErrorText(R"({"error":"a\u0007b"})", "fallback"), "fallback");
  EXPECT_EQ(readErrorText(R"({"error":")" + std::string(kMaxReplyErrorBytes + 1, 'e') + "\"}", "fallback"), "fallback");
}

// The refused boards below are made by replacing exact pieces of this text, so a change to a field
// here must be made in those replacements too.
constexpr char kLevelRow[] =
    R"({"rank":1,"id":3,"name":"Ash","time_ms":65230,"frames":3914,"dragon":2,"run_id":"r9"})";

TEST(ServiceReplies, LevelBoardsAndRunsAreReadWithEveryFieldChecked) {
  // The 7 passed in is the level asked for, and the reply's own "level" has to match it.
  const auto top = readLevelTop(std::string(R"({"level":7,"entries":[)") + kLevelRow + "]}", 7);
  ASSERT_TRUE(top);
  ASSERT_EQ(top->size(), 1u);
  EXPECT_EQ((*top)[0].timeMs, 65230);
  EXPECT_EQ((*top)[0].dragon, 2);
  EXPECT_EQ((*top)[0].runId, "r9");
  // The run_id is a JSON number here and a string in the row above; both are accepted, and 12 is
  // handed on as the text "12".
  const auto standing = readLevelStanding(
      R"({"rank":4,"id":7,"name":"Birch","time_ms":70000,"frames":4200,"dragon":1,"run_id":12})");
  ASSERT_TRUE(standing);
  EXPECT_EQ(standing->rank, 4);
  EXPECT_EQ(standing->runId, "12");
  EXPECT_EQ(readRunAccepted(R"({"run_id":"r9","state":"pending"})"), "r9");

  const std::string row = kLevelRow;
  // Puts a copy of the good row, with one piece swapped, into a level 7 board. The piece must
  // occur in the row: otherwise find gives npos and replace throws std::out_of_range.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string r = row;
    r.replace(r.find(from), from.size(), to);
    return R"({"level":7,"entries":[)" + r + "]}";
  };
  // Removing a field takes its leading comma along, as with ,"dragon":2, so the row is still valid
  // JSON and is refused for the missing field, not for its syntax.
  const std::string boards[] = {
      with(R"("rank":1)", R"("rank":"1")"),
      with(R"("id":3)", R"("id":0)"),
      with(R"("name":"Ash")", R"("name":["Ash"])"),
      with(R"("time_ms":65230)", R"("time_ms":-1)"),
      with(R"("time_ms":65230)", R"("time_ms":6.5)"),
      with(R"("time_ms":65230)", R"("time_ms":99999999999999)"),
      with(R"("frames":3914)", R"("frames":0)"),
      with(R"("dragon":2)", R"("dragon":5)"),
      with(R"("run_id":"r9")", R"("run_id":"")"),
      with(R"("run_id":"r9")", R"("run_id":"a b")"),
      with(R"("run_id":"r9")", R"("run_id":null)"),
      with(R"(,"dragon":2)", ""),
      R"({"level":8,"entries":[]})",  // another level's board
      R"({"entries":[]})",
      R"({"level":"7","entries":[]})",
      R"({"level":7,"entries":{}})",
      R"({"level":7})",
      R"([7])",
      "<html>busy</html>",
  };
  for (const std::string& b : boards) EXPECT_FALSE(readLevelTop(b, 7)) << b;
  std::string many = R"({"level":7,"entries":[)";
  for (std::size_t i = 0; i <= kMaxReplyRows; ++i) many += std::string(i ? "," : "") + kLevelRow;
  EXPECT_FALSE(readLevelTop(many + "]}", 7)) << "more rows than any board has";
  EXPECT_FALSE(readLevelStanding(R"({"rank":4,"id":7,"name":"Birch"})"));
  EXPECT_FALSE(readLevelStanding("[]"));
  EXPECT_FALSE(readRunAccepted(R"({"run_id":"r9","state":"lost"})"));
  EXPECT_FALSE(readRunAccepted(R"({"run_id":"r9"})"));
  EXPECT_FALSE(readRunAccepted(R"({"run_id":{},"state":"pending"})"));
}

TEST(ServiceReplies, NamesAreWellFormedPrintableText) {
  // The name is pasted into the JSON as it stands, so the doubled backslashes below leave escapes
  // for the JSON parser to decode, and the check sees the decoded characters.
  auto nameOk = [](const std::string& n) {
    return readRename(std::string(R"({"name":")") + n + "\"}").has_value();
  };
  EXPECT_TRUE(nameOk("Bj\\u00f6rk"));
  // The two escapes are a surrogate pair for one character: 0x10000 + (0x3d << 10) + 0x09 =
  // U+1F409.
  EXPECT_TRUE(nameOk("\\ud83d\\udc09"));   // a dragon, outside the basic plane
  EXPECT_FALSE(nameOk("a\\u0085b"));      // a C1 control
  EXPECT_FALSE(nameOk("a\\u007fb"));
  EXPECT_FALSE(nameOk("a\\tb"));
}

// Replies chosen by the test, per request.
class ScriptedTransport : public ScoresTransport {
 public:
  using Script = std::function<HttpReply(const std::string& method, const std::string& path)>;
  explicit ScriptedTransport(Script s) : script_(std::move(s)) {}
  // The lock is held while the script runs, so scripts are called one at a time. A script must not
  // send through the same transport, as the mutex is not recursive.
  HttpReply send(const std::string& method, const std::string& path, const std::string&, const std::string&) override {
    std::lock_guard lock(mutex_);
    return script_(method, path);
  }

 private:
  std::mutex mutex_;
  Script script_;
};

// Plays the part of the game's main thread. The poster keeps a pointer to this object, so a Queue
// must outlive the client that was given it.
struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> calls;
  LeaderboardClient::Poster poster() {
    return [this](std::function<void()> fn) {
      std::lock_guard lock(mutex);
      calls.push_back(std::move(fn));
    };
  }
  // Runs posted calls on the calling thread and tests the condition after each batch; gives up
  // with false after 10 seconds.
  template <class Pred>
  bool until(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      std::vector<std::function<void()>> now;
      {
        std::lock_guard lock(mutex);
        // The batch is taken under the lock but run without it, so a call that posts another does
        // not deadlock; the new one waits for the next round.
        now.swap(calls);
      }
      for (auto& fn : now) fn();
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
};

// Pauses of 10 to 40 ms let many retries fit into the 10 seconds that until() allows.
LeaderboardClient::Settings quickRetries() {
  LeaderboardClient::Settings s;
  s.firstRetry = 10ms;
  s.maxRetry = 40ms;
  return s;
}

// The replies of the hostile service in the reproductions: the game must stay up and say so.
TEST(LeaderboardRepliesThreads, AMistypedReplyIsOneLogLineAndAnOfflineBoard) {
  struct Case {
    const char* what;
    HttpReply registration, top;
  };
  const HttpReply goodRegistration{201, R"({"id":1,"name":"Ash","token":"t1"})"};
  const HttpReply goodTop{200, std::string(R"({"entries":[)") + kRow + "]}"};
  const Case cases[] = {
      {"rank not a number", goodRegistration, {200, R"({"entries":[{"rank":"first","id":3,"name":"Ash","score":1}]})"}},
      {"name not a string", goodRegistration, {200, R"({"entries":[{"rank":1,"id":3,"name":5,"score":1}]})"}},
      {"registration id not a number", {201, R"({"id":"seven","name":"Ash","token":"t1"})"}, goodTop},
      {"registration token not a string", {201, R"({"id":1,"name":"Ash","token":5})"}, goodTop},
      {"registration name not a string", {201, R"({"id":1,"name":5,"token":"t1"})"}, goodTop},
      {"board too large", goodRegistration, {0, "", true}},
      {"board not found", goodRegistration, {404, R"({"error":"no such resource"})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The queue, the counter and the log capture are all declared before the client, so they are
    // destroyed after it and stay valid for as long as it can use them.
    Queue main;
    std::atomic<int> asked{0};
    auto transport = std::make_unique<ScriptedTransport>([&](const std::string& method, const std::string& path) {
      ++asked;
      if (method == "POST" && path == "/v1/players") return c.registration;
      // rfind with position 0 is a prefix test, so whatever follows /v1/top in the path does not
      // matter.
      if (path.rfind("/v1/top", 0) == 0) return c.top;
      return HttpReply{404, R"({"error":"no score yet"})"};
    });
    ew::LogCapture log;
    LeaderboardClient client(quickRetries(), std::move(transport), main.poster());
    client.chooseName("Ash");
    client.refresh();
    ASSERT_TRUE(main.until([&] { return client.view().status == BoardStatus::Unreadable; }));
    EXPECT_NE(LeaderboardPanel::statusText(client.view(), true).find("Offline"), std::string::npos);
    // It keeps asking, with growing pauses, and says it once.
    ASSERT_TRUE(main.until([&] { return asked >= 4; }));
    // Counted only after at least four requests, so that repeated failures had their chance to log
    // again. The wider "Leaderboard:" count rules out a second line in other words.
    EXPECT_EQ(log.count(kUnreadableReplyText), 1u);
    EXPECT_EQ(log.count("Leaderboard:"), 1u);
  }
}

TEST(LeaderboardRepliesThreads, TheBoardComesBackWhenTheRepliesAreGoodAgain) {
  Queue main;
  // Atomic because the test thread changes it while the client may be asking the transport for a
  // reply.
  std::atomic<bool> broken{true};
  auto transport = std::make_unique<ScriptedTransport>([&](const std::string&, const std::string& path) {
    if (path.rfind("/v1/top", 0) != 0) return HttpReply{404, "{}"};
    if (broken) return HttpReply{200, R"({"entries":[{"rank":1,"id":"seven","name":"Ash","score":1}]})"};
    return HttpReply{200, std::string(R"({"entries":[)") + kRow + "]}"};
  });
  LeaderboardClient client(quickRetries(), std::move(transport), main.poster());
  client.refresh();
  ASSERT_TRUE(main.until([&] { return client.view().status == BoardStatus::Unreadable; }));
  // There is no second refresh(): the board has to come back through the client's own retries.
  broken = false;
  ASSERT_TRUE(main.until([&] { return client.view().top.size() == 1; }));
  EXPECT_EQ(client.view().top[0].name, "Ash");
  EXPECT_NE(client.view().status, BoardStatus::Unreadable);
}

}  // namespace
}  // namespace emberwing::test
