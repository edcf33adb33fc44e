#pragma once
// A fresh folder per test for preference store files, with the log kept off stderr.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace ew::test {

namespace fs = std::filesystem;

// What the store logs when it sets a corrupt file aside.
inline constexpr const char* kCorruptText = "Preference store is corrupt; starting from defaults";

// A file that cannot be opened reads as an empty string, just like an empty file.
inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::vector<std::string> entriesOf(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PrefStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    ew::setLogToStderr(false);
    std::string tmpl = (fs::temp_directory_path() / "ew-prefs-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so dir_ is taken from tmpl only afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    file_ = dir_ / "prefs.json";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    ew::setLogToStderr(true);
  }
  fs::path dir_, file_;
};

}  // namespace ew::test
