#include <cstdio>
#include <exception>

#include "app/App.h"

// The last guard: whatever escapes the game (out of memory, a failing library) ends the run with
// one line and a non-zero exit, never an abort. Unwinding first saves the preferences.
int main(int argc, char** argv) {
  try {
    return emberwing::runApp(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "emberwing: stopped: %s\n", e.what());
  } catch (...) {
    std::fputs("emberwing: stopped by an unknown error\n", stderr);
  }
  return 1;
}
