#pragma once
// How many bytes a TCP connection has received so far, as the kernel counts them (headers, body,
// TLS records and all); 0 when `fd` is no TCP socket. Kept apart from the HTTP client: the
// kernel's header and the C library's disagree about struct tcp_info.
#include <cstdint>

namespace emberwing {

std::uint64_t tcpBytesReceived(int fd);

}  // namespace emberwing
