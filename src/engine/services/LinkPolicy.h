#pragma once
// Which links the game may hand to the system's browser: https only, with a real host, and none
// of the characters that let a link smuggle in something else.
#include <string>
#include <string_view>

namespace ew::links {

// True for "https://host[:port][/path][?query][#fragment]" made of printable ASCII only (no
// whitespace or control characters), with a non-empty host, a numeric port if any, no user part
// ("https://good.com@evil.com") and no backslash. The scheme is matched regardless of case.
bool isSafeHttps(std::string_view url);

// The link as it may appear in the developer log: without its query string and fragment (they may
// carry tokens), characters outside printable ASCII replaced by '_', at most 96 characters.
std::string forLog(std::string_view url);

}  // namespace ew::links
