#pragma once
// Records live play as an input script (--record FILE), at the level of the script's events:
//   button presses, releases and clicks made with the pointer (from the UiSystem), touches that
//   began on no widget ("touch", replayed as a one-frame tap), the virtual axes when they change,
//   virtual buttons held / released / tapped, every key that went down ("key", replayed as a
//   one-frame press), and the device acceleration whenever it changes.
// With a fixed frame time, replaying the recording gives the game the same input, frame by frame.
// The state is sampled in afterGui, so the order in which systems were added does not matter;
// pointer events need the UiSystem to exist when the recorder is made.
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/replay/InputScript.h"

namespace ew {

class InputRecorder : public System {
 public:
  SystemPhase phase() const override { return SystemPhase::Recording; }
  std::vector<std::string> axes{"Horizontal", "Vertical"};
  std::vector<std::string> buttons{"Fire1", "Fire2"};

  // Registers itself; when `file` is given the recording is saved there on destruction.
  explicit InputRecorder(Engine& engine, std::filesystem::path file = {});
  ~InputRecorder() override;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  static InputRecorder* of(Engine& engine) { return engine.system<InputRecorder>(); }

  void afterGui() override;
  const InputScript& script() const { return script_; }
  bool save(const std::filesystem::path& file) const { return script_.save(file); }
  // Drops the events before `frame`, so that a long session keeps only what a reader still needs;
  // a recording bound for a file keeps everything.
  void forgetBefore(int64_t frame);

 private:
  void add(InputEvent e);
  void sampleControls();
  void sampleInput();

  Engine* engine_;
  std::filesystem::path file_;
  InputScript script_;
  std::unordered_map<std::string, float> lastAxis_;
  std::unordered_map<std::string, bool> lastHeld_;
  int64_t sampledFrame_ = -1;
  bool haveAccel_ = false;
  Vec3 lastAccel_{0.f};
};

}  // namespace ew
