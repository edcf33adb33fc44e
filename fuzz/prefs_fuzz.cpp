// Fuzzes the preference store's file: any bytes load without a crash, and whatever the store
// then writes it reads back as the same values, without a word of complaint.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"

namespace fs = std::filesystem;

namespace {

// A folder of this process's own, in memory where the machine has /dev/shm (saves flush to disk).
const fs::path& workDir() {
  static const fs::path dir = [] {
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("emberwing-fuzz-prefs-" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::atexit([] { fs::remove_all(workDir()); });
    return d;
  }();
  return dir;
}

void clearFolder(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ew::setLogToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = workDir() / "prefs.json";
  clearFolder(workDir());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

  std::map<std::string, int> values;
  {
    ew::PrefStore store(file);
    store.setInt("fuzz", int(size));  // always something to save
    if (!store.save()) std::abort();
    values = store.all();
  }
  ew::LogCapture capture;
  ew::PrefStore reopened(file);
  if (reopened.all() != values) std::abort();          // the store lost or changed what it wrote
  if (!capture.lines().empty()) std::abort();          // it refused or dropped part of its own file
  return 0;
}
