#pragma once
// Runs the real executable, as a player or a script would, and collects what it printed.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace emberwing::test {

struct Outcome {
  int code = -1;    // the exit code; -1 when the game did not exit by itself
  std::string out;  // stdout and stderr together
};

// A game that has not exited after this long is stopped, and the outcome says so: a hung game fails
// its test with a reason instead of running into CTest's timeout (300 s).
inline constexpr int kRunBoundSeconds = 240;

// `env` goes before the command line (such as "env -u DISPLAY" or "timeout 60").
inline Outcome run(const std::string& args, const std::string& env = "") {
  Outcome r;
  const std::string bound = "timeout -k 10 " + std::to_string(kRunBoundSeconds);
  const std::string cmd = bound + " " + env + " " + std::string(EMBERWING_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (r.code == 124 || r.code == 137) {  // timeout's own codes: it stopped the game
    r.code = -1;
    r.out += "\n[the game did not exit within " + std::to_string(kRunBoundSeconds) + " s and was stopped]\n";
  }
  return r;
}

// An empty folder of this test process's own under the temporary folder ("emberwing-NAME-PID").
inline std::filesystem::path freshDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("emberwing-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The last line of the output that is a JSON object (null when there is none).
inline nlohmann::json lastJson(const std::string& out) {
  std::istringstream in(out);
  std::string line;
  nlohmann::json found;
  while (std::getline(in, line))
    if (!line.empty() && line.front() == '{')
      if (auto j = nlohmann::json::parse(line, nullptr, false); !j.is_discarded()) found = j;
  return found;
}

// The best run a race on `level` with `dragon` leaves beside the store in `dir`, by the name the
// game gives it on disk (fifteen layouts, repeated up the levels).
inline std::filesystem::path keptBestFile(const std::filesystem::path& dir, int level, int dragon) {
  return dir / "best" / ("layout" + std::to_string((level - 1) % 15 + 1) + "-dragon" + std::to_string(dragon) + ".run");
}

}  // namespace emberwing::test
