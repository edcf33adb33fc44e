// The store against files it did not expect: bad values, things that are not files, stores near
// the size bound, symlinks at the lock's name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "prefs_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBound = std::size_t(16) << 20;

using ew::test::kCorruptText;
using ew::test::readFile;
using ew::test::writeFile;

class PrefStoreBadFiles : public ew::test::PrefStoreTest {};

TEST_F(PrefStoreBadFiles, ABadValueCostsOnlyItsOwnKey) {
  const struct {
    const char* name;
    const char* value;
  } cases[] = {
      {"above int range", "2147483648"},   {"below int range", "-2147483649"}, {"beyond 64 bits", "99999999999999999999999"},
      {"fractional", "1.5"},               {"whole float", "5.0"},             {"string", "\"5\""},
      {"boolean", "true"},                 {"null", "null"},                   {"array", "[1]"},
      {"object", "{\"n\":1}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path sub = dir_ / c.name;
    fs::create_directories(sub);
    const fs::path file = sub / "prefs.json";
    const std::string bytes =
        std::string(R"({"format":1,"values":{"totalscore":600,"unlock2":)") + c.value + R"(,"levels0":3}})";
    writeFile(file, bytes);
    const std::map<std::string, int> kept{{"totalscore", 600}, {"levels0", 3}};
    ew::LogCapture capture;
    {
      ew::PrefStore store(file);
      EXPECT_EQ(store.all(), kept);
      EXPECT_EQ(capture.count("\"unlock2\""), 1u) << "the dropped key is named";
      EXPECT_FALSE(capture.contains(kCorruptText));
      EXPECT_EQ(readFile(sub / "prefs.json.corrupt-1"), bytes) << "the file as it was is kept once";
      EXPECT_FALSE(store.dirty());
    }
    // The store was written again without the bad value: the next start is clean.
    capture.clear();
    ew::PrefStore reopened(file);
    EXPECT_EQ(reopened.all(), kept);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_FALSE(fs::exists(sub / "prefs.json.corrupt-2"));
  }
}

TEST_F(PrefStoreBadFiles, ManyBadValuesLogABoundedNumberOfLines) {
  nlohmann::json doc{{"format", 1}, {"values", {{"coins", 7}}}};
  for (int i = 0; i < 500; ++i) doc["values"]["bad" + std::to_string(i)] = "x";
  writeFile(file_, doc.dump());
  ew::LogCapture capture;
  ew::PrefStore store(file_);
  EXPECT_EQ(store.all(), (std::map<std::string, int>{{"coins", 7}}));
  EXPECT_LE(capture.lines().size(), 25u);
  EXPECT_TRUE(capture.contains("480 more"));
}

// Whatever the store writes it reads again: a large store read compactly is not written back
// past the bound by indenting it, and a store that could not be read back is not written at all.
TEST_F(PrefStoreBadFiles, TheStoreNeverWritesWhatItWouldRefuseToRead) {
  const std::string longKey(1000, 'k');
  nlohmann::json doc{{"format", 1}, {"values", nlohmann::json::object()}};
  const std::size_t entryBytes = longKey.size() + 12;  // "KEY12345":12345,
  for (int i = 0; doc["values"].size() < (kBound - 30000) / entryBytes; ++i) doc["values"][longKey + std::to_string(i)] = 10000 + i;
  writeFile(file_, doc.dump());
  ASSERT_LE(fs::file_size(file_), kBound);
  ASSERT_GT(fs::file_size(file_) + 20000, kBound) << "indenting this store must pass the bound";
  const std::size_t count = doc["values"].size();

  ew::LogCapture capture;
  {
    ew::PrefStore store(file_);
    ASSERT_EQ(store.all().size(), count);
    store.setInt("totalscore", 600);
    ASSERT_TRUE(store.save());
  }
  EXPECT_LE(fs::file_size(file_), kBound);
  {
    ew::PrefStore store(file_);
    EXPECT_EQ(store.all().size(), count + 1);
    EXPECT_EQ(store.getInt("totalscore"), 600);
    EXPECT_FALSE(capture.contains(kCorruptText));

    // Grow it past the bound: the save is refused (once in the log), the file stays as it was.
    const std::string before = readFile(file_);
    for (int i = 0; i < 40; ++i) store.setInt(longKey + "more" + std::to_string(i), i);
    EXPECT_FALSE(store.save());
    EXPECT_FALSE(store.save());
    EXPECT_EQ(capture.count("past 16 MiB"), 1u);
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(readFile(file_), before);
  }
  EXPECT_EQ(capture.count("past 16 MiB"), 1u);
  EXPECT_FALSE(capture.contains(kCorruptText));
}

// A FIFO, a device or a directory at the store's path is never opened for reading (a FIFO would
// block start-up), never moved aside and never replaced.
TEST_F(PrefStoreBadFiles, WhatIsNotARegularFileIsLeftAlone) {
  const struct {
    const char* name;
    void (*make)(const fs::path&);
  } cases[] = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
      {"directory", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
  };
  alarm(60);  // a store that blocks on the FIFO fails here instead of hanging the suite
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path sub = dir_ / c.name;
    fs::create_directories(sub);
    const fs::path file = sub / "prefs.json";
    c.make(file);
    const auto typeBefore = fs::symlink_status(file).type();
    ew::LogCapture capture;
    {
      ew::PrefStore store(file);
      EXPECT_TRUE(store.readOnly());
      EXPECT_TRUE(capture.contains("is not a regular file"));
      EXPECT_FALSE(capture.contains(kCorruptText));
      store.setInt("coins", 9);
      EXPECT_FALSE(store.save());
    }
    EXPECT_EQ(fs::symlink_status(file).type(), typeBefore);
    EXPECT_FALSE(fs::exists(sub / "prefs.json.corrupt-1"));
  }
  alarm(0);
}

TEST_F(PrefStoreBadFiles, ASymlinkAtTheLockNameIsNotFollowed) {
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_symlink(elsewhere, ew::PrefStore::lockPathFor(file_));
  ew::LogCapture capture;
  {
    ew::PrefStore store(file_);
    EXPECT_TRUE(store.readOnly());
    EXPECT_TRUE(capture.contains("lock file is not a regular file"));
    store.setInt("coins", 9);
    EXPECT_FALSE(store.save());
  }
  EXPECT_FALSE(fs::exists(elsewhere)) << "the lock was created through the symlink";
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(PrefStoreBadFiles, ACorruptStoreBehindASymlinkKeepsItsTarget) {
  const fs::path target = dir_ / "real-prefs.json";
  writeFile(target, "broken");
  fs::create_symlink(target, file_);
  ew::LogCapture capture;
  {
    ew::PrefStore store(file_);
    EXPECT_TRUE(capture.contains(kCorruptText));
    store.setInt("coins", 9);
    EXPECT_TRUE(store.save());
  }
  EXPECT_EQ(readFile(target), "broken");
  EXPECT_EQ(readFile(dir_ / "prefs.json.corrupt-1"), "broken");
  EXPECT_EQ(ew::PrefStore(file_).getInt("coins"), 9);
}

}  // namespace
