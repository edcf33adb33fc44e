/*
 * Decides whether a link may be opened and makes a shortened form of it for the log. isSafeHttps()
 * runs its cheap whole-string checks first, then isolates the authority and has validAuthority()
 * split it into host and port.
 */
#include "engine/services/LinkPolicy.h"

#include <algorithm>
#include <cctype>

namespace ew::links {

namespace {

constexpr std::string_view kScheme = "https://";
constexpr size_t kMaxLength = 2048;
constexpr size_t kMaxLogged = 96;

bool printable(char c) { return c > 0x20 && c < 0x7f; }  // excludes space and every control character

bool startsWithHttps(std::string_view url) {
  if (url.size() < kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  return true;
}

bool validAuthority(std::string_view authority) {
  if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
  const size_t colon = authority.rfind(':');
  // Without a colon this takes the whole authority, since substr() accepts npos as a length.
  // "host:8080" gives "host" and port "8080"; "host:" is refused for its empty port.
  const std::string_view host = authority.substr(0, colon);
  if (host.empty()) return false;
  if (colon == std::string_view::npos) return true;
  const std::string_view port = authority.substr(colon + 1);
  return !port.empty() && port.size() <= 5 &&
         std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool isSafeHttps(std::string_view url) {
  if (url.empty() || url.size() > kMaxLength) return false;
  if (!std::all_of(url.begin(), url.end(), printable)) return false;
  if (url.find('\\') != std::string_view::npos) return false;
  if (!startsWithHttps(url)) return false;
  const std::string_view rest = url.substr(kScheme.size());
  // The authority ends at the first '/', '?' or '#', so an '@' in a path or query does not cause a
  // refusal.
  return validAuthority(rest.substr(0, rest.find_first_of("/?#")));
}

std::string forLog(std::string_view url) {
  // Cut before measuring, so "..." appears only when the part without query and fragment exceeds
  // kMaxLogged.
  url = url.substr(0, url.find_first_of("?#"));
  std::string out;
  for (char c : url.substr(0, kMaxLogged)) out.push_back(printable(c) ? c : '_');
  if (url.size() > kMaxLogged) out += "...";
  return out;
}

}  // namespace ew::links
