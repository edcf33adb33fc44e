// Names, scores, tokens and rate limits, without a server.
#include <gtest/gtest.h>

#include "RateLimiter.h"
#include "Rules.h"
#include "SqliteStore.h"
#include "Tokens.h"

#include <filesystem>
#include <unistd.h>

namespace scores {
namespace {

// Each case runs through checkName on its own. A refused name must come back with a non-empty
// error, and an accepted one must match its cleaned form exactly.
TEST(ScoresRules, Names) {
  struct Case {
    std::string raw, shown;  // shown empty: refused
  };
  const Case cases[] = {
      {"Ember", "Ember"},
      {"  Ember  ", "Ember"},
      {"Red \t Dragon", ""},  // a tab is a control character
      {"Red   Dragon", "Red Dragon"},
      {"\xC2\xA0Nbsp\xE3\x80\x80", "Nbsp"},             // other spaces trim too
      {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},  // 20
      {"abcdefghijklmnopqrstu", ""},                     // 21
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},  // 20 characters, 40 bytes
      {"", ""},
      {"   ", ""},
      {"a\x7F", ""},
      {"zero\xE2\x80\x8Bwidth", ""},
      {"\xC0\xAF", ""},          // overlong
      {"\xED\xA0\x80", ""},      // surrogate
      {"\xFF", ""},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
  };
  // An empty `shown` flips the check: the error must then be set. Otherwise the cleaned name is
  // compared, and the error text is printed if they differ, so a wrongly refused name explains
  // itself.
  for (const Case& c : cases) {
    rules::NameCheck r = rules::checkName(c.raw);
    if (c.shown.empty()) EXPECT_FALSE(r.error.empty()) << "accepted '" << c.raw << "'";
    else EXPECT_EQ(r.name, c.shown) << r.error;
  }
  EXPECT_EQ(rules::nameKey("EmBeR"), rules::nameKey("ember"));
  // Case folding has to reach past ASCII: the byte pairs C3 89 and C3 A9 must give one key, and so
  // must the Cyrillic pair below.
  EXPECT_EQ(rules::nameKey("\xC3\x89TOILE"), rules::nameKey("\xC3\xA9toile"));  // É / é
  EXPECT_EQ(rules::nameKey("\xD0\x94"), rules::nameKey("\xD0\xB4"));            // Д / д
  EXPECT_NE(rules::nameKey("ember"), rules::nameKey("embers"));
}

// Names that would draw as blank or pass for another player's are refused; the rest are kept
// in NFKC, and look-alikes share one key.
TEST(ScoresRules, NamesPlayersCanTellApart) {
  const char* const refused[] = {
      "\u3164",                    // Hangul filler: draws nothing
      "\u3164\u3164\u3164",
      "\u2800",                    // Braille blank
      "Al\u2800ice",
      "\u0301\u0301",              // combining marks over nothing
      "Alice\uFE0F",               // variation selector
      "Al\u034Fice",               // combining grapheme joiner
      "Ali\u200Bce", "Ali\u200Cce", "Ali\u200Dce", "\u200EAlice", "Alice\u200F",
      "\u202AAlice", "Ali\u202Bce", "Alice\u202C", "\u202DAlice", "Ali\u202Ece",
      "\u2066Alice", "Alice\u2067", "\u2068Alice\u2069",
      "\u061CAlice", "Alice\uFEFF", "Ali\u00ADce", "\u115FAlice", "Alice\uFFA0",
      "\u0410lice",                // Cyrillic A among Latin letters
      "p\u0430yp\u0430l",          // Cyrillic a
      "\u0391lpha",                // Greek Alpha
      "Rider 1\u0663",             // Arabic-Indic digit beside a Latin one
      "e\u0301\u0301",             // one mark twice
      "\uFDFA\uFDFA",              // two ligatures, 36 characters in NFKC
  };
  for (const char* raw : refused) {
    rules::NameCheck r = rules::checkName(raw);
    EXPECT_FALSE(r.error.empty()) << "accepted '" << raw << "' as '" << r.name << "'";
  }
  struct Kept {
    const char* raw;
    const char* shown;
  };
  const Kept kept[] = {
      {"\uFF21\uFF4C\uFF49\uFF43\uFF45", "Alice"},  // full-width
      {"\uFB01re Drake", "fire Drake"},             // ligature
      {"Caf\u0065\u0301", "Caf\u00E9"},             // composed
      {"\u0418\u0432\u0430\u043D", "\u0418\u0432\u0430\u043D"},
      {"\u0391\u03B8\u03B7\u03BD\u03B1", "\u0391\u03B8\u03B7\u03BD\u03B1"},
      {"\u65E5\u672C Rider", "\u65E5\u672C Rider"},  // Han beside Latin reads apart
      {"O'Neil-2 \U0001F409", "O'Neil-2 \U0001F409"},
      {"Rider\u3000\u3000Two", "Rider Two"},
  };
  for (const Kept& k : kept) {
    rules::NameCheck r = rules::checkName(k.raw);
    EXPECT_EQ(r.name, k.shown) << k.raw << ": " << r.error;
  }
  const std::string alice = rules::nameKey("Alice");
  for (const char* same : {"ALICE", "alice", "\uFF21\uFF4C\uFF49\uFF43\uFF45"})
    EXPECT_EQ(rules::nameKey(rules::checkName(same).name), alice) << same;
  // Whole-script look-alikes pass the script check, so only the key keeps them apart.
  EXPECT_EQ(rules::nameKey("\u0421\u0410\u0420\u0415"), rules::nameKey("CAPE"));  // Cyrillic
  EXPECT_EQ(rules::nameKey("\u0420\u041E\u0420"), rules::nameKey("POP"));
  EXPECT_EQ(rules::nameKey("Rider 0"), rules::nameKey("Rider O"));
  EXPECT_NE(rules::nameKey("Alice"), rules::nameKey("Alicia"));
  // Look-alikes only as written, in capitals: the second key keeps them apart.
  EXPECT_NE(rules::nameKey("AIice"), rules::nameKey("Alice"));
  EXPECT_EQ(rules::nameShape("AIice"), rules::nameShape("Alice"));                 // capital I, small L
  EXPECT_EQ(rules::nameShape("\u0412\u0415\u0422\u0410"), rules::nameShape("BETA"));  // Cyrillic
  EXPECT_NE(rules::nameShape("Alice"), rules::nameShape("Alicia"));
}

TEST(ScoresRules, ScoresAndPostIds) {
  for (long long ok : {0LL, 5LL, 30LL, 15000LL}) EXPECT_TRUE(rules::checkScore(ok).empty()) << ok;
  // -5 and 15005 are multiples of five, so only the range can refuse them; 1 and 14999 are in
  // range, so only the step can. 1LL << 40 would become 0, a valid score, if it were cut to 32
  // bits.
  for (long long bad : {-5LL, 1LL, 14999LL, 15005LL, 1LL << 40}) EXPECT_FALSE(rules::checkScore(bad).empty()) << bad;
  EXPECT_TRUE(rules::validPostId("a1b2-c3_d4"));
  EXPECT_FALSE(rules::validPostId("short"));
  EXPECT_FALSE(rules::validPostId(std::string(65, 'a')));
  // This has ten characters, just like the accepted id above, so the refusal comes from its
  // characters and not from its length.
  EXPECT_FALSE(rules::validPostId("has space!"));
}

TEST(ScoresRules, TokensAreRandomAndCheckedByHash) {
  const std::string a = tokens::generate(), b = tokens::generate();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, b);
  // The hash must differ from the token, and matches() must tell the right token from another one
  // using the hash alone.
  const std::string h = tokens::hash(a);
  EXPECT_NE(h, a);
  EXPECT_TRUE(tokens::matches(a, h));
  EXPECT_FALSE(tokens::matches(b, h));
  EXPECT_EQ(tokens::fromAuthorization("Bearer " + a), a);
  EXPECT_EQ(tokens::fromAuthorization("Basic " + a), "");
  // Dropping one character leaves 63, so a token of the wrong length is refused even behind the
  // right scheme.
  EXPECT_EQ(tokens::fromAuthorization("Bearer " + a.substr(1)), "");
}

TEST(ScoresRules, RateLimiterSpendsBurstThenRefills) {
  // The test passes its own times to the limiter, so it needs no sleeping and gives the same
  // result on a slow machine.
  RateLimiter limiter(2.0, 3.0);  // 2 per second, 3 at once
  const auto t0 = RateLimiter::Clock::now();
  int retry = 0;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("k", retry, t0));
  EXPECT_FALSE(limiter.allow("k", retry, t0));
  // A refusal must suggest a wait of at least 1, never 0, or a client could retry at once.
  EXPECT_GE(retry, 1);
  EXPECT_TRUE(limiter.allow("other", retry, t0));  // keys are apart
  // After 600 ms at 2 per second, 1.2 permits have come back to the empty bucket. One call spends
  // 1 and leaves 0.2, so the next call at the same instant is refused.
  EXPECT_TRUE(limiter.allow("k", retry, t0 + std::chrono::milliseconds(600)));
  EXPECT_FALSE(limiter.allow("k", retry, t0 + std::chrono::milliseconds(600)));
  // A rate of zero turns limiting off: 100 calls at one instant pass although the burst is only 1.
  RateLimiter off(0.0, 1.0);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.allow("k", retry, t0));
}

TEST(ScoresRules, SqliteFlushesEveryCommitThroughAWriteAheadLog) {
  // The process id in the name keeps test processes running side by side off each other's file.
  const auto path = std::filesystem::temp_directory_path() / ("scores-pragma-" + std::to_string(getpid()) + ".db");
  {
    SqliteStore store(path.string());
    EXPECT_EQ(store.synchronousLevel(), 2);  // FULL
  }
  {
    // SQLite keeps the synchronous level per connection and not in the file, so the store must set
    // it again whenever it opens an existing database.
    SqliteStore reopened(path.string());
    EXPECT_EQ(reopened.synchronousLevel(), 2);
  }
  // The log and shared-memory files may already be gone after the store closes; remove() just
  // returns false for a missing file.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}

}  // namespace
}  // namespace scores
