#pragma once
// The form of the score service's address (--scores-url): http:// or https:// (in any case), a
// host name, an IPv4 address or a bracketed IPv6 one, an optional port from 1 to 65535, an
// optional path prefix. No user name, query or fragment. Header-only: the command line checks it
// without the HTTP client.
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace emberwing {

struct ScoresUrlParts {
  std::string origin;  // scheme (lower case), host and port, as the HTTP client takes them
  std::string prefix;  // path prefix, without a trailing slash
};

namespace scoresurl {

inline bool hostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

inline bool ipv6Char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }

// "1".."65535", digits only.
inline bool validPort(std::string_view p) {
  if (p.empty() || p.size() > 5) return false;
  long v = 0;
  for (char c : p) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  return v >= 1 && v <= 65535;
}

// The host and port part: "host", "host:port", "[v6]" or "[v6]:port".
inline bool validAuthority(std::string_view a) {
  std::string_view port;
  bool hasPort = false;
  if (!a.empty() && a.front() == '[') {
    const auto close = a.find(']');
    if (close == std::string_view::npos || close < 3) return false;
    for (char c : a.substr(1, close - 1))
      if (!ipv6Char(c)) return false;
    const std::string_view rest = a.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      hasPort = true;
      port = rest.substr(1);
    }
  } else {
    const auto colon = a.find(':');
    const std::string_view host = a.substr(0, colon);
    if (host.empty() || host.size() > 253) return false;
    for (char c : host)
      if (!hostChar(c)) return false;
    if (colon != std::string_view::npos) {
      hasPort = true;
      port = a.substr(colon + 1);
    }
  }
  return !hasPort || validPort(port);
}

inline std::optional<ScoresUrlParts> parse(std::string_view url) {
  const auto sep = url.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  std::string scheme(url.substr(0, sep));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  const std::string_view rest = url.substr(sep + 3);
  for (char c : rest)
    if (c < 0x21 || c > 0x7e || c == '?' || c == '#' || c == '@' || c == '\\') return std::nullopt;
  const auto slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  if (!validAuthority(authority)) return std::nullopt;
  ScoresUrlParts s{scheme + "://" + std::string(authority),
                   slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash))};
  while (!s.prefix.empty() && s.prefix.back() == '/') s.prefix.pop_back();
  return s;
}

}  // namespace scoresurl

inline bool validScoresUrl(const std::string& url) { return scoresurl::parse(url).has_value(); }

// The parts of a valid address (see validScoresUrl); empty parts for anything else.
inline ScoresUrlParts splitScoresUrl(const std::string& url) { return scoresurl::parse(url).value_or(ScoresUrlParts{}); }

}  // namespace emberwing
