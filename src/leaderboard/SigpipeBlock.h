#pragma once
// While one is alive, a write on this thread to a connection the other end has closed fails with
// EPIPE instead of raising SIGPIPE, whose default action ends the whole game. The HTTP library
// sends without MSG_NOSIGNAL and Linux has no per-socket way to say the same, so the transport
// holds one around every call into the library that may write (a request; closing a TLS
// connection). The signal is blocked for this thread only, any SIGPIPE it raised meanwhile is
// taken off the thread before the mask is restored, and the process's handling of SIGPIPE is left
// as it is.
#include <signal.h>

namespace emberwing {

class SigpipeBlock {
 public:
  SigpipeBlock();
  ~SigpipeBlock();
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

 private:
  sigset_t before_;             // this thread's mask before
  bool ours_ = false;           // SIGPIPE was not blocked before: this block blocked it
  bool waitingBefore_ = false;  // a SIGPIPE was pending already
};

}  // namespace emberwing
