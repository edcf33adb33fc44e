// The service's command line and config file.
#include <gtest/gtest.h>

#include <fstream>

#include "Config.h"
#include "ServiceHarness.h"

namespace scores::test {
namespace {

// Checks how settings reach the service, at two levels. The first test runs the real binary
// through runBinary and looks at exit codes and printed text, while the others call parseConfig
// in-process and read the ConfigResult it returns. There, an empty error means the settings were
// accepted, so each test asserts that before it trusts any config field. Rejected input is
// recognised by its message, which makes the wording and the stated ranges part of what is tested.
TEST(ScoresCommandLine, HelpAndBadFlags) {
  RunResult help = runBinary({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--database"), std::string::npos);
  // 99999 is above 65535, the highest TCP port, so the flag itself is refused with exit code 2.
  RunResult bad = runBinary({"--port", "99999"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.out.find("--port needs"), std::string::npos) << bad.out;
  RunResult unknown = runBinary({"--frobnicate"});
  EXPECT_EQ(unknown.exitCode, 2);
  // Port 0 passes the flag check here, so the run gets as far as the database, whose directory
  // doesn't exist. That is a startup failure, exit code 1, as distinct from 2 for a bad command
  // line.
  RunResult noDb = runBinary({"--port", "0", "--database", "/nonexistent-dir/x/scores.db"});
  EXPECT_EQ(noDb.exitCode, 1);
  EXPECT_NE(noDb.out.find("startup_failed"), std::string::npos) << noDb.out;
}

TEST(ScoresCommandLine, ConfigFileThenFlagsOverride) {
  // The process id keeps test processes running at the same time from overwriting each other's
  // file.
  const auto path = std::filesystem::temp_directory_path() / ("scores-config-" + std::to_string(getpid()) + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before parseConfig reads it.
  std::ofstream(path) << R"({"port": 9100, "database": "postgresql://db/scores", "player-rate": 0.5, "trust-proxy": true})";
  // The port is given twice, 9100 in the file and 9200 as a flag, and the flag must win; the other
  // settings come from the file alone.
  ConfigResult r = parseConfig({"--config", path.string(), "--port", "9200"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.config.port, 9200);
  EXPECT_TRUE(databaseTarget(r.config.database).postgres);
  EXPECT_DOUBLE_EQ(r.config.playerRate, 0.5);
  EXPECT_TRUE(r.config.trustProxy);
  // Reopening truncates the file, so the misspelt key is now its only content.
  std::ofstream(path) << R"({"prot": 1})";
  EXPECT_NE(parseConfig({"--config", path.string()}).error.find("unknown setting 'prot'"), std::string::npos);
  std::ofstream(path) << "{not json";
  EXPECT_NE(parseConfig({"--config", path.string()}).error.find("not a JSON object"), std::string::npos);
  std::filesystem::remove(path);
  EXPECT_EQ(databaseTarget("sqlite:/var/lib/x.db").location, "/var/lib/x.db");
}

TEST(ScoresCommandLine, ClientDeadlinesAndConnectionCaps) {
  ConfigResult r = parseConfig({"--header-timeout", "2.5", "--body-timeout", "4", "--max-connections", "100",
                                "--max-connections-per-address", "8", "--threads", "40", "--io-threads", "3"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_DOUBLE_EQ(r.config.headerTimeout, 2.5);
  EXPECT_DOUBLE_EQ(r.config.bodyTimeout, 4);
  EXPECT_EQ(r.config.maxConnections, 100);
  EXPECT_EQ(r.config.maxConnectionsPerAddress, 8);
  EXPECT_EQ(r.config.threads, 40);
  EXPECT_EQ(r.config.ioThreads, 3);
  // NaN compares false with both bounds, so a plain "below minimum or above maximum" test would
  // let it through; hence its own case.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--header-timeout", "0"}, "--header-timeout needs seconds from 0.1 to 600"},
      {{"--body-timeout", "nan"}, "--body-timeout needs seconds from 0.1 to 600"},
      {{"--max-connections", "0"}, "--max-connections needs a number from 1 to 1000000"},
      {{"--max-connections-per-address", "-3"}, "--max-connections-per-address needs a number from 1 to 1000000"},
      {{"--io-threads", "0"}, "--io-threads needs a number from 1 to 64"},
  };
  for (const auto& [args, message] : bad) EXPECT_EQ(parseConfig(args).error, message) << args[0];
}

TEST(ScoresCommandLine, VerifiersAndPostedRuns) {
  // The double space in the command must not yield an empty argument, and the relative program
  // path must come back absolute, resolved against the current directory.
  ConfigResult r = parseConfig({"--verifiers", "4", "--verify-command", "build/emberwing  --verify", "--verify-lease", "12",
                                "--verify-cpu", "5", "--verify-wall", "20", "--verify-memory", "256", "--run-rate", "0.5",
                                "--max-run-body", "5000000"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.config.verifiers, 4);
  EXPECT_EQ(r.config.verifyCommand,
            (std::vector<std::string>{(std::filesystem::current_path() / "build/emberwing").string(), "--verify"}));
  EXPECT_DOUBLE_EQ(r.config.verifyLease, 12);
  EXPECT_DOUBLE_EQ(r.config.verifyCpu, 5);
  EXPECT_DOUBLE_EQ(r.config.verifyWall, 20);
  EXPECT_EQ(r.config.verifyMemoryMb, 256);
  EXPECT_DOUBLE_EQ(r.config.runRate, 0.5);
  EXPECT_EQ(r.config.maxRunBody, 5000000);
  EXPECT_EQ(parseConfig({}).config.verifiers, 0) << "runs stay pending unless verifiers are asked for";
  // 65 is just past the limit of 64; "emberwing" has no slash, so it isn't a path; the blank
  // command names no program at all.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--verifiers", "65"}, "--verifiers needs a number from 0 to 64"},
      {{"--verify-command", "emberwing --verify"},
       "--verify-command needs a program by its path (such as build/emberwing) and its arguments"},
      {{"--verify-command", "  "}, "--verify-command needs a program by its path (such as build/emberwing) and its arguments"},
      {{"--verify-lease", "0.1"}, "--verify-lease needs seconds from 0.5 to 3600"},
      {{"--max-run-body", "4096"}, "--max-run-body needs bytes from 4194304 to 67108864"},
  };
  for (const auto& [args, message] : bad) EXPECT_EQ(parseConfig(args).error, message) << args[0];
}

}  // namespace
}  // namespace scores::test
