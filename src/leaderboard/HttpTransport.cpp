#include "leaderboard/HttpTransport.h"

#include <httplib.h>

namespace emberwing {

namespace {

struct SplitUrl {
  std::string origin, prefix;
};

SplitUrl split(const std::string& url) {
  const auto scheme = url.find("://");
  const auto slash = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
  SplitUrl s{url.substr(0, slash), slash == std::string::npos ? "" : url.substr(slash)};
  while (!s.prefix.empty() && s.prefix.back() == '/') s.prefix.pop_back();
  return s;
}

}  // namespace

bool HttpTransport::validUrl(const std::string& url) {
  const bool http = url.rfind("http://", 0) == 0, https = url.rfind("https://", 0) == 0;
  if (!http && !https) return false;
  const SplitUrl s = split(url);
  const size_t hostStart = http ? 7 : 8;
  return s.origin.size() > hostStart && s.origin.find_first_of(" \t\r\n") == std::string::npos;
}

HttpTransport::HttpTransport(const std::string& url) {
  const SplitUrl s = split(url);
  prefix_ = s.prefix;
  client_ = std::make_unique<httplib::Client>(s.origin);
  client_->set_connection_timeout(2);
  client_->set_read_timeout(3);
  client_->set_write_timeout(3);
  client_->set_keep_alive(true);
  client_->set_tcp_nodelay(true);
}

HttpTransport::~HttpTransport() = default;

HttpReply HttpTransport::send(const std::string& method, const std::string& path, const std::string& body,
                              const std::string& token) {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  const std::string full = prefix_ + path;
  httplib::Result r = [&]() -> httplib::Result {
    if (method == "POST") return client_->Post(full, headers, body, "application/json");
    if (method == "PATCH") return client_->Patch(full, headers, body, "application/json");
    return client_->Get(full, headers);
  }();
  if (!r) return {};
  return {r->status, r->body};
}

void HttpTransport::cancel() { client_->stop(); }

}  // namespace emberwing
