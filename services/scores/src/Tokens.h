#pragma once
// Player tokens: 32 random bytes shown once, at registration, as 64 hex digits. The store keeps
// only their SHA-256, and a presented token is checked by comparing hashes in constant time.
#include <string>
#include <string_view>

namespace scores::tokens {

// A new token from the system's secure random source. Throws std::runtime_error if that fails.
std::string generate();
// Hex SHA-256 of the token.
std::string hash(std::string_view token);
// Whether `token` hashes to `storedHash`, in time that does not depend on where they differ.
bool matches(std::string_view token, std::string_view storedHash);
// The token of an "Authorization: Bearer <token>" header value; empty when malformed.
std::string fromAuthorization(std::string_view header);

}  // namespace scores::tokens
