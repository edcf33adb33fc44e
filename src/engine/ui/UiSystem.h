#pragma once
// Runs the widget trees: hit-tests touches in beginFrame (it must be added after Input) and builds
// the frame's 2D draw list for the renderer.
//
// Draw order: canvases by sortOrder (then creation order), each tree depth first, parents before
// children; widgets with no canvas above them draw after the canvases of order 0 that precede
// them in creation. The topmost (last drawn) widget under a touch that accepts pointers gets it and
// keeps it until the touch ends. Widgets on inactive objects, or disabled, neither draw nor react.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Widget.h"

namespace ew {

class Button;

class UiSystem : public System {
 public:
  SystemPhase phase() const override { return SystemPhase::Interface; }
  // Press / Release / Click: a button was pressed, released or clicked, by a pointer or by code
  // (an autopilot); Miss: a touch began on no widget.
  enum class PointerEvent { Press, Release, Click, Miss };
  // Receives those events (for the input recorder): the button's object name (empty for Miss)
  // and the touch position (Miss only).
  using Observer = std::function<void(PointerEvent, const std::string& button, Vec2 position)>;

  explicit UiSystem(Engine& engine);  // registers itself
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;
  static UiSystem* of(Engine& engine) { return engine.system<UiSystem>(); }

  void beginFrame() override;

  void afterGui() override;  // appends drawList() to the output, when one is set

  // This frame's 2D commands: the live widgets, then whatever the immediate-mode GUI drew.
  // Built when called, so a renderer may call it at draw time.
  DrawList& drawList();
  // A list to append this frame's commands to in afterGui (e.g. the renderer's overlay). The
  // UiSystem must then be added before the system that draws that list.
  void setOutput(DrawList* out) { output_ = out; }

  std::vector<Widget*> widgetsInDrawOrder() const;
  Widget* widgetAt(Vec2 px) const;  // topmost live widget accepting pointers there, or null
  void setObserver(Observer fn) { observer_ = std::move(fn); }
  // Called by Button when its state changes.
  void buttonEvent(PointerEvent e, const Button& b);

 private:
  struct Capture {
    int touchId;
    Ref<Widget> widget;
  };
  void touchBegan(const Touch& t);
  void touchContinues(const Touch& t, Capture& c);
  void notify(PointerEvent e, const std::string& name, Vec2 pos) {
    if (observer_) observer_(e, name, pos);
  }

  Engine* engine_;
  DrawList list_;
  DrawList* output_ = nullptr;
  std::vector<Capture> captures_;
  Observer observer_;
};

}  // namespace ew
