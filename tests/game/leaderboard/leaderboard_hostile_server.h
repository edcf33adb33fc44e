#pragma once
// A misbehaving HTTP server on 127.0.0.1 (an ephemeral port) for the leaderboard client's tests:
// it answers every request the same chosen way, which may be a reply with no end, a reply that
// never comes, or one trickled out a byte at a time. Every connection has a thread of its own;
// all stop when the server is destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace emberwing::test {

class HostileServer {
 public:
  enum class Mode {
    Reply,          // `reply` as it is, then the connection closes
    EndlessChunks,  // a chunked 200 whose chunks never end
    Stall,          // reads the request, then sends nothing
    Trickle,        // a 200 with a body of one byte every 20 ms, for ever
    EndlessHeaders, // a 200 whose header lines never end
  };

  HostileServer(Mode mode, std::string reply = "") : mode_(mode), reply_(std::move(reply)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listener_, 16) == 0 &&
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~HostileServer() {
    stop_ = true;
    acceptor_.join();
    std::lock_guard lock(mutex_);
    for (std::thread& t : connections_) t.join();
    ::close(listener_);
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int requests() const { return requests_; }                // requests read so far
  unsigned long long bytesSent() const { return sent_; }    // body bytes the client took

  static std::string json(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }

 private:
  // Waits up to 20 ms for `fd` to become ready; false once the server is stopping.
  bool ready(int fd, short events) {
    pollfd p{fd, events, 0};
    while (!stop_) {
      if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }
  bool sendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      if (!ready(fd, POLLOUT)) return false;
      const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Reads up to the end of the request's headers (and whatever body came with them).
  bool readRequest(int fd) {
    std::string in;
    char buf[4096];
    while (in.find("\r\n\r\n") == std::string::npos) {
      if (!ready(fd, POLLIN)) return false;
      const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return false;
      in.append(buf, static_cast<std::size_t>(n));
    }
    ++requests_;
    return true;
  }
  void serve(int fd) {
    while (readRequest(fd)) {
      if (mode_ == Mode::Reply) {
        sendAll(fd, reply_);
        break;
      }
      if (mode_ == Mode::Stall) {
        char c;
        while (ready(fd, POLLIN) && ::recv(fd, &c, 1, MSG_DONTWAIT) > 0) {
        }
        break;
      }
      if (mode_ == Mode::EndlessHeaders) {
        const std::string lines = [] {
          std::string l;
          for (int i = 0; i < 16; ++i) l += "X-Pad: " + std::string(4000, 'a') + "\r\n";
          return l;
        }();
        if (!sendAll(fd, "HTTP/1.1 200 OK\r\n")) break;
        while (sendAll(fd, lines)) sent_ += lines.size();
        break;
      }
      const bool chunked = mode_ == Mode::EndlessChunks;
      if (!sendAll(fd, chunked ? "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                               : "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n"))
        break;
      const std::string chunk = chunked ? "4000\r\n" + std::string(0x4000, '[') + "\r\n" : std::string("[");
      while (sendAll(fd, chunk)) {
        sent_ += chunked ? 0x4000 : 1;
        if (!chunked) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      break;
    }
    ::close(fd);
  }
  void acceptLoop() {
    while (ready(listener_, POLLIN)) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, fd] { serve(fd); });
    }
  }

  const Mode mode_;
  const std::string reply_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<unsigned long long> sent_{0};
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace emberwing::test
