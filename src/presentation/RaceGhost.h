#pragma once
// The ghost of the race: a recorded run of the same course (the player's best of the layout and
// dragon, or the run another screen chose: race/GhostSource.h) flown beside the player as the
// dragon of that run, see-through and faintly glowing. It is only a picture: it has no collider,
// no rigid body and no trigger, so nothing in the race can touch it or be touched by it, and it
// reads nothing of the player's flight.
//
// Its flight is worked out apart from the race: as the scene loads, a worker thread finds the
// run's path beside its record or has the game's verify mode replay the record in a child process
// (GhostPathJob), and the path comes back through Engine::post. From then on each frame only
// looks the pose up at the race's game time. The ghost waits at the start until the calibration,
// is hidden once it has crossed the finish, and whenever a camera's eye is within kNearRange of it
// (it would fill the view, or be seen from inside). A record of another build or course, another
// layout or none at all shows nothing.
//
// Scene configures: add it to the gameplay scene; it finds the race's timer and cameras itself.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "race/GhostPath.h"

namespace emberwing {

class RaceGhost : public ew::Component {
 public:
  static constexpr float kAlpha = 0.45f;
  static constexpr ew::Vec3 kTint{0.72f, 0.88f, 1.f};
  static constexpr ew::Vec3 kGlow{0.3f, 0.45f, 0.65f};
  // A camera's eye nearer than this to the ghost hides it: about the reach of a dragon's wings
  // and tail from its middle, so the chase view behind the player never looks through it.
  static constexpr float kNearRange = 9.f;

  // The game time since calibration (on past the player's finish); unset, the race's RaceTimer's
  // (tests set their own).
  std::function<double()> raceSeconds;

  ~RaceGhost() override;
  void start() override;
  void lateUpdate() override;
  void onDestroy() override;

  // Flies `path` from now on, as dragon `dragon` (the worker's result; tests hand one in).
  void fly(std::shared_ptr<const GhostPath> path, int dragon);

  // The path is still being worked out on the worker thread.
  bool making() const { return state_ == State::Making; }
  // Blocks until the worker has finished (its result then comes with the next frame's queue):
  // for test and demo pilots that must race the ghost, never for the player's game.
  void awaitWorker();

  const GhostPath* path() const { return path_.get(); }
  bool shown() const;
  ew::SceneObject* model() const { return model_.get(); }
  // {"state": "none" | "making" | "flying" | "refused", "shown", "dragon", "replayed"}.
  nlohmann::json dump() const;

 private:
  void startWorker(const std::string& record, int layout);
  void stopWorker();
  void buildModel(int dragon);
  double secondsNow() const;
  bool cameraNear(const ew::Vec3& at) const;

  enum class State { None, Making, Flying, Refused };
  State state_ = State::None;
  bool replayed_ = false;
  int dragon_ = 0;
  std::shared_ptr<const GhostPath> path_;
  std::size_t cursor_ = 0;
  ew::Ref<ew::SceneObject> model_;
  std::thread worker_;
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace emberwing
