#pragma once
// Runs the real executable, as a player or a script would, and collects what it printed.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace test {

struct Outcome {
  int code = -1;    // the exit code; -1 when the game did not exit by itself
  std::string out;  // stdout and stderr together
};

// `env` goes before the command line (such as "env -u DISPLAY" or "timeout 60").
inline Outcome run(const std::string& args, const std::string& env = "") {
  Outcome r;
  const std::string cmd = env + " " + std::string(EMBERWING_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace test
