#pragma once
// Writes a preference store in the background: the frame that changes a value (coins paid at the
// finish, an option toggled) asks for a save and goes on, and the durable write (a temporary
// file, fsync, rename, fsync of the folder) happens on this saver's thread. On a disk busy with
// other writers that write takes tens of milliseconds, a visible hitch if a frame waited for it.
//
// Requests made while a save runs fold into one more save after it, so the file always ends with
// the latest values. The store's own saves (the ones that must be durable before the game goes
// on, such as a reward paid) still run where they are called; the store serialises the two.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ew {

class PrefSaver {
 public:
  // `save` runs on the saver's thread, once per request or for several at once.
  explicit PrefSaver(std::function<void()> save);
  // Runs a save still asked for, then stops the thread.
  ~PrefSaver();
  PrefSaver(const PrefSaver&) = delete;
  PrefSaver& operator=(const PrefSaver&) = delete;

  // Never waits for a save.
  void request();
  // Waits until every save asked for so far has run.
  void flush();

 private:
  void run();

  std::function<void()> save_;
  std::mutex mutex_;
  std::condition_variable wake_;  // the saver: a request or the stop
  std::condition_variable idle_;  // flush(): a save has ended
  unsigned long long requested_ = 0, done_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the rest is set up
};

}  // namespace ew
