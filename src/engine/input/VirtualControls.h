#pragma once
// Named virtual axes and buttons, as the engine's input scripts and recorder see them.
// The platform's touch controls implement it (platform/touch/TouchControls.h).
#include <string>

#include "engine/core/Engine.h"

namespace ew {

class VirtualControls : public System {
 public:
  SystemPhase phase() const override { return SystemPhase::Controls; }
  static VirtualControls* of(Engine& engine) { return engine.system<VirtualControls>(); }

  virtual float axis(const std::string& name) const = 0;
  virtual bool buttonHeld(const std::string& name) const = 0;
  virtual bool buttonPressed(const std::string& name) const = 0;
  virtual void setAxis(const std::string& name, float value) = 0;
  virtual void setButton(const std::string& name, bool held) = 0;
  virtual void pressButton(const std::string& name) = 0;
};

}  // namespace ew
