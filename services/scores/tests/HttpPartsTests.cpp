// The pieces of the HTTP front that need no socket: media types, query strings, connection caps,
// the route that takes a race record, the token hashes kept for posts.
#include <gtest/gtest.h>

#include "Api.h"
#include "ConnectionCounter.h"
#include "Http.h"
#include "KnownTokens.h"

namespace scores {
namespace {

TEST(ScoresHttp, MediaTypeMatchesExactlyWithParameters) {
  struct Case {
    const char* contentType;
    bool json;
  };
  const Case cases[] = {
      {"application/json", true},
      {"application/json; charset=utf-8", true},
      {"APPLICATION/JSON;charset=UTF-8", true},
      {"  application/json  ; x=y", true},
      {"application/jsonevil", false},
      {"application/json-seq", false},
      {"application/jso", false},
      {"text/json", false},
      {"", false},
      {";application/json", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isMediaType(c.contentType, "application/json"), c.json) << c.contentType;
}

TEST(ScoresHttp, QueryStringsAndEscapes) {
  const auto q = parseQuery("n=10&name=Red+Dragon&x=%41%62&&flag&bad=%zz%4");
  EXPECT_EQ(q.find("n")->second, "10");
  EXPECT_EQ(q.find("name")->second, "Red Dragon");
  EXPECT_EQ(q.find("x")->second, "Ab");
  EXPECT_EQ(q.find("flag")->second, "");
  EXPECT_EQ(q.find("bad")->second, "%zz%4");
  EXPECT_EQ(q.size(), 5u);
  EXPECT_EQ(percentDecode("/v1/players/%31+2", false), "/v1/players/1+2");  // '+' is a space in queries only
  HttpRequest req;
  req.headers = {{"content-TYPE", "application/json"}, {"X-Other", "1"}};
  EXPECT_EQ(req.header("Content-Type"), "application/json");
  EXPECT_EQ(req.header("Authorization"), "");
}

TEST(ScoresHttp, ConnectionCapsPerAddressAndInAll) {
  ConnectionCounter counter(5, 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(counter.admit("10.0.0.1")) << i;
  EXPECT_FALSE(counter.admit("10.0.0.1"));
  EXPECT_TRUE(counter.admit("10.0.0.2"));
  EXPECT_TRUE(counter.admit("10.0.0.3"));
  EXPECT_FALSE(counter.admit("10.0.0.4")) << "five in all";
  EXPECT_EQ(counter.total(), 5);
  counter.release("10.0.0.1");
  EXPECT_TRUE(counter.admit("10.0.0.4"));
  counter.release("10.0.0.9");  // never admitted: nothing to forget
  EXPECT_EQ(counter.total(), 5);
  EXPECT_FALSE(counter.admit("10.0.0.1"));
}

// The route is matched segment by segment: an id of 1 to 19 digits, nothing more or less.
TEST(ScoresHttp, OnlyTheRunRouteTakesARecord) {
  struct Case {
    const char* method;
    const char* target;
    bool record;
  };
  const Case cases[] = {
      {"POST", "/v1/players/12/runs", true},
      {"POST", "/v1/players/12/runs?x=1", true},
      {"POST", "/v1/players/1234567890123456789/runs", true},
      {"POST", "/v1/players/12345678901234567890/runs", false},  // 20 digits
      {"POST", "/v1/players//runs", false},
      {"POST", "/v1/players/1a/runs", false},
      {"POST", "/v1/players/-1/runs", false},
      {"POST", "/v1/players/12/runs/", false},
      {"POST", "/v1/players/12/runs/x", false},
      {"POST", "//v1/players/12/runs", false},
      {"POST", "/v1/players/12/scores", false},
      {"POST", "/v1/players/12", false},
      {"POST", "/a/b/c/d/e/f/g/h/i/j/k", false},  // more segments than any route
      {"GET", "/v1/players/12/runs", false},
      {"POST", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Api::takesRecord(c.method, c.target), c.record) << c.method << " " << c.target;
}

TEST(ScoresHttp, KnownTokensForgetAndStayBounded) {
  KnownTokens known(3);
  known.remember(1, "h1");
  known.remember(2, "h2");
  EXPECT_EQ(known.find(1), "h1");
  EXPECT_FALSE(known.knows(7));
  known.forget(1);
  EXPECT_FALSE(known.find(1));
  known.remember(2, "h2b");  // one player's hash again: nothing else is dropped
  known.remember(3, "h3");
  known.remember(4, "h4");
  EXPECT_TRUE(known.knows(2) && known.knows(3) && known.knows(4));
  EXPECT_EQ(known.find(2), "h2b");
  known.remember(5, "h5");  // past the bound: the rest are forgotten and read again when needed
  EXPECT_TRUE(known.knows(5));
  EXPECT_FALSE(known.knows(2) || known.knows(3) || known.knows(4));
}

}  // namespace
}  // namespace scores
