/*
 * Turns the command-line arguments into an Options value or a single error message. parseOptions
 * walks the arguments from left to right; an option that needs a value takes the next argument
 * through a shared helper, and the small parsers above it check numbers, sizes and preferences.
 * The first mistake ends the parsing. Repeating an option such as --fps overwrites the earlier
 * value, while each --pref is added to a list.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdint>

#include "leaderboard/ScoresUrl.h"

namespace emberwing {

namespace {

// Accepts a decimal number only if it fills the whole string and lies within lo and hi, both
// included. from_chars skips no spaces and takes no plus sign, so " 5" and "+5" fail; "60x" fails
// because parsing stops before the end. An empty string or a number too big for long long sets ec.
// On failure out keeps its old value.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
  long long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves "720x2" for the
// height and fails. Both halves are checked before w or h is written, so a bad height does not
// leave a changed width behind.
bool parseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  long long a = 0, b = 0;
  if (!parseInt(s.substr(0, x), 64, 8192, a) || !parseInt(s.substr(x + 1), 64, 8192, b)) return false;
  w = int(a), h = int(b);
  return true;
}

// KEY=INT: a key of printable characters without '=', and a 32-bit integer.
bool parsePref(const std::string& s, std::pair<std::string, int>& out) {
  // The first '=' ends the key, so "a=b=3" leaves "b=3" as the number and is refused. An '=' at
  // position 0 would mean an empty key.
  const auto eq = s.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  const std::string key = s.substr(0, eq);
  for (const char ch : key)
    if (const auto c = static_cast<unsigned char>(ch); c < 0x21 || c > 0x7e) return false;
  long long v = 0;
  // The range is checked while the value is still a long long, so the narrowing to int below
  // cannot change it.
  if (!parseInt(s.substr(eq + 1), INT32_MIN, INT32_MAX, v)) return false;
  out = {key, int(v)};
  return true;
}

}  // namespace

// The ranges and defaults in this text are typed by hand; a change to a check in parseOptions
// needs the same change here.
const char* usageText() {
  return "Usage: emberwing [options]\n"
         "  --headless             no window and no sound; a fixed frame time\n"
         "  --fixed-step           render with the fixed frame time of --headless (1/fps): frame N looks the same on every machine\n"
         "  --fps N                frame rate (1-1000, default 60)\n"
         "  --frames N             quit after N frames\n"
         "  --prefs PATH           the preference store to use (default: the user's data directory)\n"
         "  --scene NAME           start in this scene instead of the start-up scene\n"
         "  --dump-state           print the game's state as one JSON object on stdout at exit\n"
         "  --autopilot            fly the race (or fight in the arena) by itself, through the player's controls\n"
         "  --input FILE           replay timed input from FILE\n"
         "  --record FILE          record this run's input to FILE\n"
         "  --screenshot PATH      write a PNG of the last frame\n"
         "  --screenshot-every N DIR  write a PNG every N frames into DIR\n"
         "  --size WxH             window size (default 1280x720)\n"
         "  --trace FILE           write one JSON line per frame to FILE\n"
         "  --pref KEY=INT         store a preference before the first frame (repeatable)\n"
         "  --ads SETTINGS         the simulated ad networks: off, or key=value pairs separated by commas:\n"
         "                         fill=0.9 latency=0.8 order=reward-before-close|reward-after-close|random\n"
         "                         seed=1 video=5 closedelay=1.5 autoclose=S vfail=0 density=D\n"
         "  --level N              start the gameplay scene on level N (1-3000)\n"
         "  --dragon D             ... flying dragon D (1-4)\n"
         "  --scores-url URL       the online leaderboard service (http://host:port)\n"
         "  --verify RUN           replay the race record RUN headless, print its time as JSON, exit 1 on a mismatch\n"
         "  --ghost-path FILE      with --verify: also write the dragon's pose per frame to FILE, for its ghost\n"
         "  --help                 show this text\n";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // The result returned on an error still holds the options read before it, so a caller must check
  // ok() before using them.
  auto fail = [&](const std::string& msg) {
    r.error = msg;
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves i past it, so the loop does not read it as an option. An
    // argument starting with "--" counts as a missing value: "--frames --headless" is an error,
    // not a frame count. A single dash is let through, so "-5" reaches the number check and is
    // refused there for its range.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--fixed-step") o.fixedStep = true;
    else if (a == "--dump-state") o.dumpState = true;
    else if (a == "--autopilot") o.autopilot = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--fps") {
      long long n = 0;
      if (!value(v) || !parseInt(v, 1, 1000, n)) return fail("--fps needs a whole number from 1 to 1000");
      o.fps = int(n);
      // Lets runLoop tell a given --fps 60 from the default of 60; without the flag the frame cap
      // of the options screen applies.
      o.fpsGiven = true;
    } else if (a == "--frames") {
      long long n = 0;
      if (!value(v) || !parseInt(v, 0, 1'000'000'000LL, n)) return fail("--frames needs a whole number of frames from 0 to 1000000000");
      // Zero is a real limit, different from leaving the option out: runLoop then runs no frame at
      // all, while an unset value runs until the player quits.
      o.frames = n;
    } else if (a == "--prefs") {
      // The helper accepts an empty argument, so emptiness is tested separately; openPrefs would
      // take an empty path to mean the default store.
      if (!value(o.prefsPath) || o.prefsPath.empty()) return fail("--prefs needs the path of a preference file");
    } else if (a == "--scene") {
      if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a scene name");
    } else if (a == "--input") {
      if (!value(o.inputScript)) return fail("--input needs the path of an input script");
    } else if (a == "--record") {
      if (!value(o.recordPath)) return fail("--record needs the path of the file to write");
    } else if (a == "--screenshot") {
      if (!value(o.screenshotPath)) return fail("--screenshot needs the path of a PNG file");
    } else if (a == "--screenshot-every") {
      long long n = 0;
      if (!value(v) || !parseInt(v, 1, 1'000'000, n)) return fail("--screenshot-every needs a whole number of frames from 1 to 1000000, then a directory");
      // This option takes two values, so the helper is called twice: "--screenshot-every 30 shots"
      // stores 30 here and then "shots".
      o.screenshotEvery = int(n);
      if (!value(o.screenshotDir)) return fail("--screenshot-every needs a directory after the number of frames");
    } else if (a == "--size") {
      if (!value(v) || !parseSize(v, o.width, o.height)) return fail("--size needs WIDTHxHEIGHT, each from 64 to 8192, e.g. 1280x720");
      // Keeps runApp from replacing this size with the one saved from the options screen.
      o.sizeGiven = true;
    } else if (a == "--trace") {
      if (!value(o.tracePath) || o.tracePath.empty()) return fail("--trace needs the path of the file to write");
    } else if (a == "--pref") {
      std::pair<std::string, int> pref;
      if (!value(v) || !parsePref(v, pref)) return fail("--pref needs KEY=INT, e.g. --pref totalscore=12000 (a whole number from -2147483648 to 2147483647)");
      o.prefs.push_back(pref);
    } else if (a == "--ads") {
      if (!value(v)) return fail("--ads needs 'off' or settings such as fill=0.8,latency=0.5");
      // The parser reports success with an empty string; otherwise its message becomes the error
      // as it stands.
      if (std::string err = platform::ads::SimConfig::parse(v, o.ads); !err.empty()) return fail(err);
    } else if (a == "--level") {
      long long n = 0;
      if (!value(v) || !parseInt(v, 1, 3000, n)) return fail("--level needs a level number from 1 to 3000");
      // Level and dragon stay unset unless given, which is how applyLevelPick knows whether a pick
      // was made; if just one is given, it uses 1 for the other.
      o.level = int(n);
    } else if (a == "--dragon") {
      long long n = 0;
      if (!value(v) || !parseInt(v, 1, 4, n)) return fail("--dragon needs a dragon number from 1 to 4");
      o.dragon = int(n);
    } else if (a == "--verify") {
      if (!value(o.verifyPath) || o.verifyPath.empty()) return fail("--verify needs the path of a race record");
    } else if (a == "--ghost-path") {
      if (!value(o.ghostPathOut) || o.ghostPathOut.empty()) return fail("--ghost-path needs the path of the file to write");
    } else if (a == "--scores-url") {
      if (!value(o.scoresUrl) || !validScoresUrl(o.scoresUrl))
        return fail("--scores-url needs the service's address: http:// or https://, a host, a port from 1 to 65535 "
                    "if any, e.g. http://scores.example.org:8080");
    } else {
      return fail("unknown option '" + a + "' (try --help)");
    }
  }
  // Checked after the loop so that the two options can come in either order.
  if (!o.ghostPathOut.empty() && o.verifyPath.empty()) return fail("--ghost-path goes with --verify RUN");
  return r;
}

}  // namespace emberwing
