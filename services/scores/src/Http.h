#pragma once
// A request and its answer as the board's handlers see them, apart from the server that carries
// them, so the routes can be read (and tested) without a socket.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scores {

struct HttpRequest {
  std::string method;
  std::string path;  // percent-decoded, without the query
  std::multimap<std::string, std::string> params;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string remoteAddr;  // the peer of the connection
  // The first value of a header, its name matched without regard to case; empty when absent.
  std::string header(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // JSON unless the headers name another Content-Type
};

// "%41b" -> "Ab"; with `plusIsSpace` (query strings) '+' is a space. A bad escape stays as it is.
std::string percentDecode(std::string_view text, bool plusIsSpace);
// "n=10&x=a%20b" -> {n: 10, x: "a b"}.
std::multimap<std::string, std::string> parseQuery(std::string_view query);
// True when a Content-Type names `mediaType` exactly (case aside), with or without parameters:
// "application/json; charset=utf-8" is application/json, "application/jsonx" is not.
bool isMediaType(std::string_view contentType, std::string_view mediaType);

}  // namespace scores
