#pragma once
// Input scripts: timed input, one event per line, "FRAME EVENT ARGS", '#' starts a comment.
//   10 click NAME          click the active button on the object called NAME (Button::click)
//   20 press NAME          pointer press on that button;  30 release NAME  its pointer release
//   40 axis NAME VALUE     set a virtual axis (TouchControls::setAxis)
//   50 hold NAME           hold a virtual button;  60 unhold NAME;  70 tap NAME (pressed this frame)
//   80 key KEY             press a key this frame (Key names: A, Num0, Up, Escape, F11...); it
//                          goes up in the next frame
//   90 accel X Y Z         set the device acceleration in g (it stays until changed)
//  100 touch X Y           touch a screen point in pixels: down this frame, up in the next
//  110 text WORDS          type WORDS (UTF-8) into the field that takes text, as a keyboard would
// Frames are Engine::time().frameCount (the first frame is 1) and never go backwards. Names are
// the rest of the line (axis: all but the last word), so they may contain spaces.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Key.h"
#include "engine/math/Math.h"

namespace ew {

struct InputEvent {
  enum class Kind { Click, Press, Release, Axis, Hold, Unhold, Tap, Key, Accel, Touch, Text };
  int64_t frame = 0;
  Kind kind = Kind::Click;
  std::string name;   // button object, axis or virtual button; text: what is typed
  Vec3 value{0.f};    // axis: x; accel: x y z; touch: x y
  ew::Key key = ew::Key::A;
  int line = 0;  // the script line it was read from (0: recorded), for messages
};

class InputScript {
 public:
  std::vector<InputEvent> events;

  // Reads a script; returns "" on success, otherwise a message naming the line, such as
  // "input script line 7: unknown event 'jump'" (out is left empty).
  static std::string parse(std::string_view text, InputScript& out);
  // Reads a script file: a regular file of at most kMaxBytes; anything else is refused by name.
  static std::string load(const std::filesystem::path& file, InputScript& out);
  // An hour of dense recorded play is a few MiB.
  static constexpr std::size_t kMaxBytes = std::size_t(64) << 20;

  static std::string format(const InputEvent& e);  // one line, no newline; numbers round-trip exactly
  std::string toText() const;
  bool save(const std::filesystem::path& file) const;  // false (and logged) when it cannot be written
};

}  // namespace ew
