// The pieces of the HTTP front that need no socket: media types, query strings, connection caps.
#include <gtest/gtest.h>

#include "ConnectionCounter.h"
#include "Http.h"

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

}  // namespace
}  // namespace scores
