/*
 * Routes touches to widgets and gathers their draw commands. Both jobs rest on
 * widgetsInDrawOrder(): drawing walks it forwards and hit-testing backwards, so what is seen on
 * top is what gets touched. beginFrame() turns a new touch into a capture, sends later phases to
 * the captured widget wherever the touch moves, and then sweeps out finished captures.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"

namespace ew {

namespace {

// With canvasOnly, widgets above do not count, so a canvas placed under a plain widget is still a
// root.
bool hasAncestorWith(const SceneObject& o, bool canvasOnly) {
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (p->get<Canvas>() || (!canvasOnly && p->get<Widget>())) return true;
  return false;
}

void collect(const SceneObject& o, std::vector<Widget*>& out) {
  // An inactive object cuts off its whole subtree, whereas a widget that is not live is skipped
  // alone and its children are still visited.
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components())
    if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->live()) out.push_back(w);
  for (const auto& ch : o.children()) collect(*ch, out);
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(&engine) {
  if (!Input::of(engine)) log("UiSystem added before Input: widgets see touches one frame late");
  engine.addSystem(this);
}

UiSystem::~UiSystem() { engine_->removeSystem(this); }

std::vector<Widget*> UiSystem::widgetsInDrawOrder() const {
  struct Root {
    const SceneObject* object;
    int order;
  };
  std::vector<Root> roots;
  engine_->forEach<Canvas>([&](Canvas& c) {
    // A nested canvas is reached through its outer root, so its own sortOrder has no effect here.
    if (c.live() && !hasAncestorWith(c.object(), true)) roots.push_back({&c.object(), c.sortOrder});
  });
  engine_->forEach<Widget>([&](Widget& w) {
    const SceneObject& o = w.object();
    // Comparing with the object's first widget adds an object carrying several widgets only once;
    // collect() then finds them all.
    if (o.get<Widget>() == &w && !o.get<Canvas>() && !hasAncestorWith(o, false)) roots.push_back({&o, 0});
  });
  // Stability matters: canvases were pushed first, so those of order 0 stay beneath the loose
  // widgets, which also have order 0, while a canvas of order 1 lands above them.
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.order < b.order; });
  std::vector<Widget*> out;
  for (const Root& r : roots) collect(*r.object, out);
  return out;
}

Widget* UiSystem::widgetAt(Vec2 px) const {
  const std::vector<Widget*> all = widgetsInDrawOrder();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (!(*it)->hidden && (*it)->acceptsPointer() && (*it)->screenRect().contains(px)) return *it;
  return nullptr;
}

// --- pointers ---------------------------------------------------------------------------------

void UiSystem::beginFrame() {
  const Input* in = Input::of(*engine_);
  if (!in) return;
  for (const Touch& t : in->touches()) {
    auto c = std::find_if(captures_.begin(), captures_.end(), [&](const Capture& k) { return k.touchId == t.id; });
    if (t.phase == Touch::Phase::Began) {
      if (c != captures_.end()) captures_.erase(c);  // a lost end: the new touch starts over
      touchBegan(t);
    } else if (c != captures_.end()) {
      touchContinues(t, *c);
    }
  }
  // Forget touches that ended or vanished, and widgets that were destroyed.
  std::erase_if(captures_, [&](const Capture& k) {
    const Touch* t = in->touch(k.touchId);
    return !k.widget || !t || t->phase == Touch::Phase::Ended;
  });
}

void UiSystem::touchBegan(const Touch& t) {
  Widget* w = widgetAt(t.position);
  if (!w) {
    notify(PointerEvent::Miss, {}, t.position);
    return;
  }
  captures_.push_back({t.id, ref(w)});
  w->pointerDown(t, w->screenRect());
}

void UiSystem::touchContinues(const Touch& t, Capture& c) {
  Widget* w = c.widget.get();
  if (!w) return;
  if (!w->live()) {
    w->pointerCancel();
    // An empty reference prevents further events to this widget, even if it becomes live again
    // during the same touch, and marks the capture for the sweep.
    c.widget.reset();
    return;
  }
  const Rect px = w->screenRect();
  if (t.phase != Touch::Phase::Ended) {
    w->pointerMove(t, px);
    return;
  }
  w->pointerUp(t, px, px.contains(t.position));
}

void UiSystem::buttonEvent(PointerEvent e, const Button& b) { notify(e, b.object().name(), Vec2(0.f)); }

// --- drawing ----------------------------------------------------------------------------------

void UiSystem::afterGui() {
  if (output_) output_->append(drawList());
}

DrawList& UiSystem::drawList() {
  // Rebuilt from scratch on each call, so asking twice in a frame does not double the commands;
  // the returned list is overwritten by the next call.
  list_.clear();
  for (Widget* w : widgetsInDrawOrder())
    if (!w->hidden) w->draw(list_, w->screenRect(), w->canvasScale());
  if (const Gui* gui = Gui::of(*engine_)) list_.append(gui->drawList());
  return list_;
}

}  // namespace ew
