#pragma once
// The form of the score service's address (--scores-url): http:// or https://, a host (and port),
// an optional path prefix. Header-only: the command line checks it without the HTTP client.
#include <string>

namespace emberwing {

struct ScoresUrlParts {
  std::string origin;  // scheme, host and port
  std::string prefix;  // path prefix, without a trailing slash
};

inline ScoresUrlParts splitScoresUrl(const std::string& url) {
  const auto scheme = url.find("://");
  const auto slash = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
  ScoresUrlParts s{url.substr(0, slash), slash == std::string::npos ? "" : url.substr(slash)};
  while (!s.prefix.empty() && s.prefix.back() == '/') s.prefix.pop_back();
  return s;
}

inline bool validScoresUrl(const std::string& url) {
  const bool http = url.rfind("http://", 0) == 0, https = url.rfind("https://", 0) == 0;
  if (!http && !https) return false;
  const ScoresUrlParts s = splitScoresUrl(url);
  const size_t hostStart = http ? 7 : 8;
  return s.origin.size() > hostStart && url.find_first_of(" \t\r\n") == std::string::npos;
}

}  // namespace emberwing
