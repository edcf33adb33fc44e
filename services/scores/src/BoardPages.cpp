/*
 * Turns score and level entries into complete HTML pages, and supplies the response headers to
 * send with them. Both page builders assemble a body from table rows and hand it to one shared
 * wrapper, which adds the head and the inline style. Names are escaped as they enter a cell,
 * because the cell and wrapper helpers insert markup unchanged. The style text ties pages to
 * headers: its hash goes into the content policy, so a browser applies the style only while both
 * come from the same bytes.
 */
#include "BoardPages.h"

#include <openssl/evp.h>

#include <cstdio>
#include <stdexcept>

namespace scores::pages {

namespace {

// Kept as an array, not a pointer, so that sizeof gives the text's length for hashing.
const char kStyle[] =
    "body{font-family:sans-serif;margin:2em auto;max-width:44em;padding:0 1em;background:#1d1420;color:#f4e9d8}"
    "h1{color:#ffb347}h2{color:#ff8c42;margin-top:1.5em}a{color:#ffd27f}"
    "table{border-collapse:collapse;width:100%}th,td{text-align:left;padding:.3em .6em;border-bottom:1px solid #4a3550}"
    ".n{text-align:right;font-variant-numeric:tabular-nums}p.none{color:#b9a9b0}";

// The policy allows the one inline style by its hash: nothing else loads, runs or submits.
std::string contentSecurityPolicy() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  // The browser hashes exactly what stands between the style tags, so the terminating NUL is left
  // out; whitespace added around the style in page() would break the match.
  if (EVP_Digest(kStyle, sizeof kStyle - 1, digest, &n, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  unsigned char encoded[2 * EVP_MAX_MD_SIZE];
  // Base64 makes 44 characters of the 32-byte digest; the returned length excludes the NUL that is
  // also written.
  const int length = EVP_EncodeBlock(encoded, digest, int(n));
  return "default-src 'none'; style-src 'sha256-" + std::string(reinterpret_cast<char*>(encoded), size_t(length)) +
         "'; img-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

// Escapes the title only; content must arrive as finished markup.
std::string page(const std::string& title, const std::string& content) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
         escapeHtml(title) + "</title><style>" + kStyle + "</style></head>\n<body>\n" + content + "</body></html>\n";
}

// The text goes in as it is, since some cells hold links; callers escape names first.
std::string cell(const std::string& text, bool number = false) {
  return std::string(number ? "<td class=\"n\">" : "<td>") + text + "</td>";
}

// The game's four dragons by number, as its own board names them (the service shares no code
// with the game, so the names are kept here too).
std::string dragonName(int dragon) {
  static const char* const kNames[4] = {"Ember", "Frost", "Venom", "Shadow"};
  return dragon >= 1 && dragon <= 4 ? kNames[dragon - 1] : "?";
}

std::string levelLink(int level) {
  const std::string n = std::to_string(level);
  return "<a href=\"/boards/level/" + n + "\">Level " + n + "</a>";
}

}  // namespace

// A single pass, so the ampersands it writes are not escaped again: "<b>" becomes "&lt;b&gt;".
// Escaping both quote marks makes the result fit quoted attributes too.
std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Minutes never roll over into hours: 83045 gives "1:23.045" and 3600000 gives "60:00.000".
// Negative times show as "0:00.000".
std::string formatTime(std::int64_t ms) {
  if (ms < 0) ms = 0;
  const std::int64_t minutes = ms / 60000, seconds = ms / 1000 % 60, millis = ms % 1000;
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", static_cast<long long>(minutes), static_cast<long long>(seconds),
                static_cast<long long>(millis));
  return text;
}

// Rows keep the order and ranks they are given; nothing is sorted here.
std::string boards(const std::vector<Entry>& points, const std::vector<LevelEntry>& levelBests) {
  std::string html = "<h1>Emberwing boards</h1>\n<h2>Completion points</h2>\n";
  if (points.empty()) {
    html += "<p class=\"none\">No scores yet.</p>\n";
  } else {
    html += "<table id=\"points\"><thead><tr><th class=\"n\">Rank</th><th>Name</th><th class=\"n\">Points</th></tr></thead>"
            "<tbody>\n";
    for (const Entry& e : points)
      html += "<tr>" + cell(std::to_string(e.rank), true) + cell(escapeHtml(e.name)) + cell(std::to_string(e.score), true) +
              "</tr>\n";
    html += "</tbody></table>\n";
  }
  html += "<h2>Best times</h2>\n";
  if (levelBests.empty()) {
    html += "<p class=\"none\">No verified runs yet.</p>\n";
  } else {
    html += "<table id=\"levels\"><thead><tr><th>Level</th><th>Name</th><th class=\"n\">Time</th><th>Dragon</th>"
            "</tr></thead><tbody>\n";
    for (const LevelEntry& e : levelBests)
      html += "<tr>" + cell(levelLink(e.level)) + cell(escapeHtml(e.name)) + cell(formatTime(e.timeMs), true) +
              cell(dragonName(e.dragon)) + "</tr>\n";
    html += "</tbody></table>\n";
  }
  return page("Emberwing boards", html);
}

std::string level(int levelNumber, const std::vector<LevelEntry>& entries) {
  const std::string n = std::to_string(levelNumber);
  std::string html = "<p><a href=\"/boards\">All boards</a></p>\n<h1>Level " + n + "</h1>\n";
  if (entries.empty()) {
    html += "<p class=\"none\">No verified runs on this level yet.</p>\n";
  } else {
    html += "<table id=\"times\"><thead><tr><th class=\"n\">Rank</th><th>Name</th><th class=\"n\">Time</th>"
            "<th class=\"n\">Frames</th><th>Dragon</th></tr></thead><tbody>\n";
    for (const LevelEntry& e : entries)
      html += "<tr>" + cell(std::to_string(e.rank), true) + cell(escapeHtml(e.name)) + cell(formatTime(e.timeMs), true) +
              cell(std::to_string(e.frames), true) + cell(dragonName(e.dragon)) + "</tr>\n";
    // The record link appears only beside entries, as the record route answers 404 for a level
    // with no verified run.
    html += "</tbody></table>\n<p><a href=\"/v1/levels/" + n + "/record\">The fastest run's race record</a></p>\n";
  }
  return page("Emberwing level " + n, html);
}

std::vector<std::pair<std::string, std::string>> headers() {
  // Computed on the first call and then reused, as the style is constant; if hashing throws, the
  // next call tries again.
  static const std::string policy = contentSecurityPolicy();
  return {{"Content-Type", "text/html; charset=utf-8"},
          {"Content-Security-Policy", policy},
          {"X-Content-Type-Options", "nosniff"},
          {"Referrer-Policy", "no-referrer"}};
}

}  // namespace scores::pages
