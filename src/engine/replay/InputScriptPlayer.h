#pragma once
// Replays an input script (--input FILE). Each frame, right after Input has gathered the frame's
// events (through an Input frame hook, so the order in which systems were added does not matter
// as long as Input exists), it applies every event whose frame has come.
// Buttons are found by object name among active objects; virtual axes and buttons go to the
// engine's VirtualControls (the touch controls). A missing button or controls is logged and skipped.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/replay/InputScript.h"

namespace ew {

class Input;

class InputScriptPlayer : public System {
 public:
  SystemPhase phase() const override { return SystemPhase::Replay; }
  static constexpr int kScriptTouch = 100;  // touch id of "touch" events

  InputScriptPlayer(Engine& engine, InputScript script);  // registers itself
  ~InputScriptPlayer() override;
  InputScriptPlayer(const InputScriptPlayer&) = delete;
  InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;
  static InputScriptPlayer* of(Engine& engine) { return engine.system<InputScriptPlayer>(); }

  // Loads and installs a player; null with `error` set when the file cannot be used (the app
  // prints the message and exits with code 2).
  static std::unique_ptr<InputScriptPlayer> load(Engine& engine, const std::filesystem::path& file, std::string& error);

  void beginFrame() override;  // only when there is no Input to hook into
  bool finished() const { return next_ >= script_.events.size() && pendingUps_.empty(); }
  size_t applied() const { return next_; }

 private:
  struct PendingUp {
    bool isKey;
    Key key;
    Vec2 pos;
  };
  void applyDue();
  void apply(const InputEvent& e);
  void pressButtonNamed(const InputEvent& e);

  Engine* engine_;
  InputScript script_;
  size_t next_ = 0;
  int64_t lastFrame_ = -1;
  int hook_ = 0;
  Input* hookedInput_ = nullptr;
  std::vector<PendingUp> pendingUps_;
};

}  // namespace ew
