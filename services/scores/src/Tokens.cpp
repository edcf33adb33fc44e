/*
 * Makes player tokens, hashes them and checks a presented token against a stored hash. Tokens and
 * digests share one text form, lower-case hex, so hash() digests the token's characters, not the
 * random bytes behind them. A failing crypto library throws, while a malformed header or a hash of
 * the wrong length gives an empty string or false.
 */
#include "Tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace scores::tokens {

namespace {

constexpr size_t kTokenBytes = 32;

std::string hex(const unsigned char* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    // High nibble first: the byte 0x3f becomes "3f".
    out[2 * i] = digits[p[i] >> 4];
    out[2 * i + 1] = digits[p[i] & 15];
  }
  return out;
}

}  // namespace

std::string generate() {
  unsigned char bytes[kTokenBytes];
  if (RAND_bytes(bytes, int(sizeof bytes)) != 1) throw std::runtime_error("no secure random bytes");
  return hex(bytes, sizeof bytes);
}

std::string hash(std::string_view token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  // Fetched once: EVP_sha256() looks the algorithm up again on each use, under a lock that every
  // request's thread would share.
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  if (!sha256 || EVP_Digest(token.data(), token.size(), digest, &n, sha256, nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return hex(digest, n);
}

bool matches(std::string_view token, std::string_view storedHash) {
  const std::string presented = hash(token);
  // CRYPTO_memcmp reads the same number of bytes from both buffers, so unequal lengths have to be
  // turned away first.
  if (presented.size() != storedHash.size()) return false;
  return CRYPTO_memcmp(presented.data(), storedHash.data(), presented.size()) == 0;
}

std::string fromAuthorization(std::string_view header) {
  constexpr std::string_view kBearer = "Bearer ";
  if (header.substr(0, kBearer.size()) != kBearer) return {};
  std::string_view t = header.substr(kBearer.size());
  if (t.size() != kTokenBytes * 2) return {};
  for (char c : t)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
  return std::string(t);
}

}  // namespace scores::tokens
