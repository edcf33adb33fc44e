/*
 * Turns the state of the frame just run into one JSON object and appends it to the trace as a
 * line. FrameTrace::write calls traceFrame, which gathers the parts, and then adds the time since
 * launch. Building a line also clears the shared FlagsRaised, so traceFrame has to be called once
 * per frame, after the frame has run; a second call would report the flags as false.
 */
#include "app/FrameTrace.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "flight/FlightSystem.h"
#include "flight/GameBehaviour.h"
#include "flight/PlayerController.h"
#include "platform/kit/PlayerManager.h"
#include "race/RaceOutcome.h"
#include "scenes/gameplay/GameplayDump.h"
#include "scenes/gameplay/RaceDump.h"
#include "state/GameState.h"

namespace emberwing {

namespace {

// The main camera: the live camera drawn first (lowest depth).
nlohmann::json cameraPose(ew::Engine& engine) {
  const ew::Camera* main = nullptr;
  engine.forEach<ew::Camera>([&](const ew::Camera& c) {
    // The comparison is strict, so among equal depths the camera visited first wins: depths 0, -1,
    // -1 give the second.
    if (c.live() && (!main || c.depth < main->depth)) main = &c;
  });
  if (!main) return nullptr;
  const ew::Transform& t = main->object().transform();
  const ew::Vec3 p = t.position();
  const ew::Quat q = t.rotation();
  // The quaternion is written with w first.
  return {{"position", {p.x, p.y, p.z}}, {"rotation", {q.w, q.x, q.y, q.z}}};
}

template <class T>
nlohmann::json enabledOf(const ew::SceneObject& o) {
  const T* c = o.get<T>();
  // Null means the object has no such component, false that it has one switched off.
  return c ? nlohmann::json(c->enabled()) : nlohmann::json(nullptr);
}

nlohmann::json flightSwitches(ew::Engine& engine) {
  const FlightSystem* f = engine.findFirst<FlightSystem>();
  if (!f) return nullptr;
  // The other three components are looked up on the object that carries the FlightSystem.
  const ew::SceneObject& d = f->object();
  return {{"FlightSystem", f->enabled()},
          {"PlayerController", enabledOf<PlayerController>(d)},
          {"GameBehaviour", enabledOf<GameBehaviour>(d)},
          {"PlayerManager", enabledOf<platform::PlayerManager>(d)}};
}

}  // namespace

nlohmann::json traceFrame(ew::Engine& engine) {
  const ew::Time& t = engine.time();
  nlohmann::json line = {{"frame", t.frameCount},
                         {"time", t.time},
                         {"unscaledTime", t.unscaledTime},
                         {"timeScale", t.timeScale},
                         {"state", dumpGameState()},
                         {"player", dumpGameplay(engine)},
                         {"camera", cameraPose(engine)},
                         {"flight", flightSwitches(engine)}};
  // Without a player object these three keys are absent from the line, not null.
  if (line["player"].is_object()) {
    line["race"] = dumpRace(engine);
    line["level"] = dumpLevel(engine);
    line["raised"] = {{"Lcom", FlagsRaised::Lcom}, {"Lfail", FlagsRaised::Lfail}, {"hit", FlagsRaised::hit}};
  }
  // The reset stands outside the if, so a flag raised in a frame without a player cannot show up
  // in a later line.
  FlagsRaised::Lcom = FlagsRaised::Lfail = FlagsRaised::hit = false;  // each frame's line says what that frame raised
  return line;
}

bool FrameTrace::open(const std::string& path, std::string& error) {
  out_.open(path, std::ios::trunc);
  if (!out_) {
    error = "--trace: cannot write '" + path + "'";
    return false;
  }
  return true;
}

void FrameTrace::write(ew::Engine& engine) {
  // After a failed write the stream stays failed, and later frames skip the work of building a
  // line.
  if (!out_) return;
  nlohmann::json line = traceFrame(engine);
  line["sinceLaunch"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - launched_).count();
  out_ << line.dump() << '\n';
}

}  // namespace emberwing
