// The boards' web pages as a browser shows them: Chromium (headless) loads /boards and a level's
// page from the real service, and the test reads the document it built. The names come out in
// board order and a name that looks like markup is shown as text, never run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <thread>

#include "ServiceHarness.h"

namespace scores::test {
namespace {

using nlohmann::json;

const char* const kChromium = "/usr/bin/chromium";

// The document Chromium built from `url`, serialised ("" when it could not load it).
std::string browserDom(const std::string& url) {
  // The process id gives each test process its own profile, so that two running at once do not
  // share one.
  const auto profile = std::filesystem::temp_directory_path() / ("scores-chromium-" + std::to_string(::getpid()));
  // The shell runs this line: timeout ends a browser that hangs, the single quotes keep the URL
  // whole (it must not hold one itself), and stderr is dropped so that only the document reaches
  // the pipe.
  const std::string cmd = "timeout 120 " + std::string(kChromium) +
                          " --headless --no-sandbox --disable-gpu --no-first-run --disable-extensions --user-data-dir=" +
                          profile.string() + " --dump-dom '" + url + "' 2>/dev/null";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  std::filesystem::remove_all(profile);
  return out;
}

// The text of every cell in column `column` (from 0) of the table with this id.
std::vector<std::string> column(const std::string& dom, const std::string& tableId, int column) {
  const size_t start = dom.find("<table id=\"" + tableId + "\"");
  if (start == std::string::npos) return {};
  // Cut to this one table so that rows of the page's other tables cannot match.
  const std::string table = dom.substr(start, dom.find("</table>", start) - start);
  std::vector<std::string> out;
  // A dot does not match a line break here, so a row must stand on one line to be found. Header
  // cells written as th yield nothing. A cell comes back as its inner markup, with entities and
  // links left in, which is why the tests expect "&amp;" and whole anchors.
  const std::regex row(R"(<tr>(.*?)</tr>)"), cell(R"(<td[^>]*>(.*?)</td>)");
  for (auto r = std::sregex_iterator(table.begin(), table.end(), row); r != std::sregex_iterator(); ++r) {
    // A named copy, because the inner iterators point into this string while they run.
    const std::string cells = (*r)[1];
    int i = 0;
    for (auto c = std::sregex_iterator(cells.begin(), cells.end(), cell); c != std::sregex_iterator(); ++c, ++i)
      if (i == column) out.push_back((*c)[1]);
  }
  return out;
}

TEST(BoardPage, ABrowserShowsTheBoardsInOrderAndNamesAsText) {
  if (!std::filesystem::exists(kChromium)) GTEST_SKIP() << kChromium << " is missing: scripts/setup installs chromium";
  TestDatabase db(Backend::Sqlite);
  // The page shows only verified runs in its level tables, so the service needs a verifier of its
  // own; FAKE_VERIFY is the command it re-runs them with.
  Service svc(db.setting(), {"--address-rate", "0", "--register-rate", "0", "--player-rate", "0", "--run-rate", "0",
                             "--verifiers", "1", "--verify-command", FAKE_VERIFY});
  ASSERT_TRUE(svc.running()) << svc.whyNotRunning();
  auto c = svc.client();
  const std::string hostile = "<script>x()</script>";
  Player a = registerPlayer(*c, "Ash & Co"), b = registerPlayer(*c, hostile), d = registerPlayer(*c, "Cedar");
  ASSERT_TRUE(a.id && b.id && d.id);
  ASSERT_EQ(postScore(*c, a, 30, "page-post-a1").status, 200);
  ASSERT_EQ(postScore(*c, b, 45, "page-post-b1").status, 200);
  ASSERT_EQ(postScore(*c, d, 10, "page-post-d1").status, 200);
  auto run = [&](const Player& p, int level, long long ms, const std::string& postId) {
    const std::string text = "emberwing race 1\nbuild honest\ncourse 0123456789abcdef\nlevel " + std::to_string(level) +
                             "\ndragon 2\nfps 60\nboosts 1\nsteering 100 0 0\nframes 4000\ntime-ms " + std::to_string(ms) +
                             "\ninput\n";
    const Reply r = send(*c, "POST", "/v1/players/" + std::to_string(p.id) + "/runs",
                         json{{"record", text}, {"post_id", postId}}.dump(), p.token);
    // 0 stands for a refused post. The lambda returns a value, so it cannot use ASSERT itself; the
    // loop below checks the ids.
    return r.status == 202 ? r.body["run_id"].get<long long>() : 0LL;
  };
  // Level 3 gets two runs with the hostile name ahead by 1.5 s, level 1 gets one, and level 2
  // none.
  const long long runs[] = {run(b, 3, 61000, "page-run-b1"), run(a, 3, 62500, "page-run-a1"),
                            run(d, 1, 70183, "page-run-d1")};
  for (long long id : runs) {
    ASSERT_NE(id, 0);
    std::string state = "pending";
    // Verification happens on another thread, so the state is polled: 1500 rounds of 20 ms, at
    // least 30 s. Any state but "pending" ends the wait, and the assertion then shows which it
    // was.
    for (int i = 0; i < 1500 && state == "pending"; ++i) {
      const Reply r = send(*c, "GET", "/v1/runs/" + std::to_string(id));
      if (r.body.is_object()) state = r.body.value("state", "");
      if (state == "pending") std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(state, "verified");
  }

  const Reply raw = send(*c, "GET", "/boards");
  ASSERT_EQ(raw.status, 200);
  EXPECT_EQ(raw.headers.find("Content-Type")->second, "text/html; charset=utf-8");
  const std::string policy = raw.headers.find("Content-Security-Policy")->second;
  // rfind from position 0 tests for a prefix. With default-src at 'none' and no script-src to
  // loosen it, the browser may run no script even if one got into the page.
  EXPECT_EQ(policy.rfind("default-src 'none'; style-src 'sha256-", 0), 0u) << policy;
  EXPECT_EQ(policy.find("script-src"), std::string::npos) << policy;
  // Looks at the bytes as sent, before a browser has parsed and rewritten them.
  EXPECT_EQ(raw.raw.find(hostile), std::string::npos) << "a name went out unescaped";

  const std::string base = "http://127.0.0.1:" + std::to_string(svc.port());
  const std::string dom = browserDom(base + "/boards");
  // Checked first, so that a browser that failed to load the page is reported as that and not as
  // empty columns.
  ASSERT_NE(dom.find("<h1>Emberwing boards</h1>"), std::string::npos) << "the page did not load: " << dom;
  // Chromium writes the text of a node with &, < and > escaped. A name that stayed text therefore
  // reads "&lt;script&gt;"; one taken as markup would appear as a real element.
  EXPECT_EQ(column(dom, "points", 1), (std::vector<std::string>{"&lt;script&gt;x()&lt;/script&gt;", "Ash &amp; Co", "Cedar"}));
  EXPECT_EQ(column(dom, "points", 2), (std::vector<std::string>{"45", "30", "10"}));
  // One row a level, in level order and only for levels with a run. Each row holds the fastest:
  // level 3 shows the 61000 ms run and not the 62500 ms one.
  EXPECT_EQ(column(dom, "levels", 0),
            (std::vector<std::string>{"<a href=\"/boards/level/1\">Level 1</a>", "<a href=\"/boards/level/3\">Level 3</a>"}));
  EXPECT_EQ(column(dom, "levels", 1), (std::vector<std::string>{"Cedar", "&lt;script&gt;x()&lt;/script&gt;"}));
  // 70183 ms is one minute and 10.183 s; the seconds are padded to two digits, as in "1:01.000".
  EXPECT_EQ(column(dom, "levels", 2), (std::vector<std::string>{"1:10.183", "1:01.000"}));
  EXPECT_EQ(dom.find("<script"), std::string::npos) << "the browser made a script element of a name";

  const std::string level = browserDom(base + "/boards/level/3");
  EXPECT_EQ(column(level, "times", 1), (std::vector<std::string>{"&lt;script&gt;x()&lt;/script&gt;", "Ash &amp; Co"}));
  EXPECT_EQ(column(level, "times", 2), (std::vector<std::string>{"1:01.000", "1:02.500"}));
  // The posted records say "dragon 2", and the page turns the number into this name.
  EXPECT_EQ(column(level, "times", 4), (std::vector<std::string>{"Frost", "Frost"}));  // dragons by name
  EXPECT_EQ(level.find("<script"), std::string::npos);
}

}  // namespace
}  // namespace scores::test
