#include "leaderboard/SigpipeBlock.h"

#include <pthread.h>
#include <time.h>

namespace emberwing {

namespace {

sigset_t justSigpipe() {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGPIPE);
  return s;
}

}  // namespace

SigpipeBlock::SigpipeBlock() {
  const sigset_t sigpipe = justSigpipe();
  pthread_sigmask(SIG_BLOCK, &sigpipe, &before_);
  ours_ = !sigismember(&before_, SIGPIPE);  // blocked by the caller already: the caller's to handle
  sigset_t pending;
  sigpending(&pending);
  waitingBefore_ = sigismember(&pending, SIGPIPE) == 1;
}

SigpipeBlock::~SigpipeBlock() {
  if (!ours_) return;
  if (!waitingBefore_) {  // one sent to the process before we began is not ours to take away
    const sigset_t sigpipe = justSigpipe();
    const timespec now{0, 0};
    while (sigtimedwait(&sigpipe, nullptr, &now) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace emberwing
