// A write to a connection whose other end is gone, made while a SigpipeBlock is alive: it fails
// with EPIPE, the process lives, no SIGPIPE is left waiting and the thread's mask is as it was.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "leaderboard/SigpipeBlock.h"

namespace emberwing {
namespace {

bool sigpipeBlocked() {
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  return sigismember(&mask, SIGPIPE) == 1;
}

bool sigpipePending() {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, SIGPIPE) == 1;
}

// Writes once to a stream socket whose peer is closed; the errno of the write (0 if it succeeded).
int writeToAClosedPeer() {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return -1;
  close(fds[1]);
  errno = 0;
  const ssize_t n = ::write(fds[0], "x", 1);
  const int err = n < 0 ? errno : 0;
  close(fds[0]);
  return err;
}

class SigpipeBlockCase : public ::testing::TestWithParam<bool> {};  // the caller blocked SIGPIPE before

TEST_P(SigpipeBlockCase, AWriteToAClosedPeerFailsWithEpipeAndLeavesTheThreadAsItWas) {
  const bool blockedBefore = GetParam();
  sigset_t sigpipe, before;
  sigemptyset(&sigpipe);
  sigaddset(&sigpipe, SIGPIPE);
  pthread_sigmask(blockedBefore ? SIG_BLOCK : SIG_UNBLOCK, &sigpipe, &before);
  {
    SigpipeBlock quiet;
    EXPECT_TRUE(sigpipeBlocked());
    EXPECT_EQ(writeToAClosedPeer(), EPIPE);  // without the block the default action ends this process
  }
  EXPECT_EQ(sigpipeBlocked(), blockedBefore);
  if (blockedBefore) {
    EXPECT_TRUE(sigpipePending()) << "the caller's own block: the signal is the caller's to take";
    const timespec now{0, 0};
    while (sigtimedwait(&sigpipe, nullptr, &now) == SIGPIPE) {
    }
  } else {
    EXPECT_FALSE(sigpipePending());
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

INSTANTIATE_TEST_SUITE_P(CallerMask, SigpipeBlockCase, ::testing::Bool(),
                         [](const auto& caseInfo) { return caseInfo.param ? "AlreadyBlocked" : "Unblocked"; });

}  // namespace
}  // namespace emberwing
