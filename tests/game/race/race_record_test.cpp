// Race records: written and read back as the same record; anything else is refused, whole, with
// a message that names the problem.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "race/RaceRecord.h"

namespace emberwing {
namespace {

// The header is filled by position, so the values must follow the struct's field order. Two events
// share frame 31, so the round trip must also keep the order within a frame.
RaceRecord sample() {
  RaceRecord r;
  r.header = {"3f2a9c1b0d4e", 0x8c1d0f7a2b3e4d5cull, 17, 3, 60, 2, 140, true, false, 4211, 70183};
  ew::InputScript::parse("1 accel 0 0 -1\n30 click CalibrateButton\n31 axis Horizontal 0.25\n31 hold Fire1\n", r.input);
  return r;
}

// Eleven lines ending in `input`; the cases below count on these line numbers. Script events go
// after the last newline, so a case simply appends them.
const std::string kHeader =
    "emberwing race 1\nbuild abc\ncourse 00000000000000ff\nlevel 1\ndragon 1\nfps 60\nboosts 0\nsteering 100 0 0\nframes 10\ntime-ms 166\ninput\n";

// `text` with line `line` (1-based) replaced by `with`.
std::string replaceLine(const std::string& text, int line, const std::string& with) {
  size_t start = 0;
  for (int i = 1; i < line; ++i) start = text.find('\n', start) + 1;
  // The tail keeps the old line's newline, so `with` brings none.
  return text.substr(0, start) + with + text.substr(text.find('\n', start));
}

TEST(RaceRecord, WrittenAndReadBackIsTheSameRecord) {
  const RaceRecord r = sample();
  RaceRecord back;
  ASSERT_EQ(RaceRecord::parse(r.toText(), back), "");
  EXPECT_EQ(back.header, r.header);
  EXPECT_EQ(back.input.toText(), r.input.toText());
  EXPECT_EQ(back.toText(), r.toText());
}

TEST(RaceRecord, BadRecordsAreRefusedWithAMessageNamingTheProblem) {
  struct Case {
    std::string text;
    std::string message;  // a part of the message
  };
  const Case cases[] = {
      {"", "not an Emberwing race record"},
      {"emberwing input 1\n", "not an Emberwing race record"},
      {"\x89PNG\r\n\x1a\n", "not an Emberwing race record"},
      {replaceLine(kHeader, 2, "build two words"), "line 2: the build"},
      {replaceLine(kHeader, 2, "build " + std::string(65, 'x')), "line 2: the build"},
      {replaceLine(kHeader, 3, "course 12345"), "line 3: the course hash"},
      {replaceLine(kHeader, 3, "course 00000000000000fg"), "line 3: the course hash"},
      {replaceLine(kHeader, 4, "level 3001"), "line 4: the level"},
      {replaceLine(kHeader, 4, "level 0"), "line 4: the level"},
      {replaceLine(kHeader, 5, "dragon 5"), "line 5: the dragon"},
      {replaceLine(kHeader, 6, "fps 0"), "line 6: the frame rate"},
      {replaceLine(kHeader, 7, "boosts -1"), "line 7: the boosts"},
      {replaceLine(kHeader, 8, "steering 49 0 0"), "line 8: the steering"},
      {replaceLine(kHeader, 8, "steering 100 2 0"), "line 8: the steering"},
      {replaceLine(kHeader, 8, "steering 100 0"), "line 8: the steering"},
      {replaceLine(kHeader, 8, "steering 100 0 0 0"), "line 8: the steering"},
      {replaceLine(kHeader, 9, "frames 216001"), "line 9: the frames"},
      {replaceLine(kHeader, 9, "frames 99999999999999999999"), "line 9: the frames"},
      {replaceLine(kHeader, 10, "time-ms 1.5"), "line 10: the time"},
      {replaceLine(kHeader, 5, "level 1"), "line 5: expected 'dragon ...'"},
      {replaceLine(kHeader, 11, "inputs"), "line 11: expected 'input'"},
      {replaceLine(kHeader, 8, "frames 10"), "line 8: expected 'steering ...'"},
      {kHeader.substr(0, kHeader.find("fps")), "ends before its 'fps' line"},
      {kHeader + "1 jump\n", "race record input: input script line 1"},
      {kHeader + "9 click A\n3 click B\n", "race record input: input script line 2"},
      {kHeader + "216001 click A\n", "an event after frame 216000"},
      {kHeader + std::string("1 text a\0b\n", 11), "zero byte"},
  };
  for (const Case& c : cases) {
    // Filled afresh for each case, so a parse that wrote header fields before failing would show.
    RaceRecord out = sample();
    const std::string error = RaceRecord::parse(c.text, out);
    // A text that is accepted fails here too: its error is empty, so the message is not found in
    // it.
    EXPECT_NE(error.find(c.message), std::string::npos) << "for:\n" << c.text << "\ngot: " << error;
    EXPECT_EQ(out.header, sample().header) << "a refused record changed what was there";
  }
}

TEST(RaceRecord, FilesAreReadOnlyWhenRegularAndWithinTheBound) {
  const auto dir = std::filesystem::temp_directory_path() / ("emberwing-record-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "adir");
  RaceRecord out;
  EXPECT_NE(RaceRecord::load(dir / "adir", out).find("not a regular file"), std::string::npos);
  EXPECT_NE(RaceRecord::load(dir / "missing.run", out).find("cannot read"), std::string::npos);
  {
    // The block closes the file, flushing it, before load sees it. The header comes on top of
    // kMaxBytes, so the file is over the bound.
    std::ofstream big(dir / "big.run", std::ios::binary);
    big << kHeader << std::string(RaceRecord::kMaxBytes, '#');
  }
  EXPECT_NE(RaceRecord::load(dir / "big.run", out).find("larger than"), std::string::npos);
  // The temporary stream closes at the end of this statement, so load reads a complete file.
  std::ofstream(dir / "good.run", std::ios::binary) << sample().toText();
  EXPECT_EQ(RaceRecord::load(dir / "good.run", out), "");
  EXPECT_EQ(out.header, sample().header);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace emberwing
