/*
 * Picks a recorded run, has a worker thread turn it into a path, and moves a dragon model along
 * that path by race time. start() chooses the record and startWorker() launches the job; the
 * result is posted to the engine, where fly() stores the path and builds the model. From then on
 * lateUpdate() places the model and decides whether it shows. The worker never touches the
 * component's fields: it works on copies and a shared stop flag, and only the posted function
 * writes state.
 */
#include "presentation/RaceGhost.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "presentation/DragonModel.h"
#include "race/BestTimes.h"
#include "race/GhostPathJob.h"
#include "race/GhostSource.h"
#include "race/RaceTimer.h"
#include "state/GameState.h"

namespace emberwing {

namespace {

BestTimes ownBest(ew::Engine& engine) {
  const ew::PrefStore* prefs = engine.prefs();
  if (!prefs || prefs->path().empty()) return BestTimes({});
  return BestTimes(prefs->path().parent_path() / BestTimes::kFolderName, true);
}

// See-through and faintly lit from within; the dark rims would only show as a cage of lines.
void makeGhostly(ew::SceneObject& o) {
  // Returning here skips the outline's children too; switching it off hides that whole branch.
  if (o.name() == kDragonOutline) {
    o.setActive(false);
    return;
  }
  if (auto* r = o.get<ew::MeshRenderer>()) {
    r->material.color = ew::Vec4(RaceGhost::kTint, RaceGhost::kAlpha);
    r->material.emission = RaceGhost::kGlow;
  }
  for (const auto& child : o.children())
    if (child) makeGhostly(*child);
}

}  // namespace

RaceGhost::~RaceGhost() { stopWorker(); }

void RaceGhost::onDestroy() { stopWorker(); }

// Raises the flag before joining, so the job can end early and the wait stays short. Runs from
// both onDestroy() and the destructor; the second call finds nothing joinable. A std::thread
// destroyed while joinable would terminate the program.
void RaceGhost::stopWorker() {
  stop_->store(true);
  if (worker_.joinable()) worker_.join();
}

// Unlike stopWorker(), leaves the flag down, so the finished result is still posted.
void RaceGhost::awaitWorker() {
  if (worker_.joinable()) worker_.join();
}

void RaceGhost::start() {
  const int level = gameState.GuiManager.dragonlevel;
  const int dragon = gameState.GuiManager.dragon >= 1 && gameState.GuiManager.dragon <= 4 ? gameState.GuiManager.dragon : 1;
  // A path already handed to fly() wins over the stored record.
  if (level < 1 || level > 3000 || path_) return;
  const GhostPick pick = ghostRecordFor(level, dragon, ownBest(engine()));
  std::error_code ec;
  if (pick.record.empty() || !std::filesystem::exists(pick.record, ec)) return;  // no best yet: no ghost
  startWorker(pick.record.string(), layoutOfLevel(level));
}

void RaceGhost::startWorker(const std::string& record, int layout) {
  state_ = State::Making;
  ew::Engine* engine = &this->engine();
  ew::Ref<RaceGhost> self = ew::ref(this);
  // The thread shares ownership of the flag rather than reaching it through the component.
  std::shared_ptr<std::atomic<bool>> stop = stop_;
  worker_ = std::thread([engine, self, stop, record, layout] {
    GhostPathResult result = GhostPathJob::run(record, layout, *stop);
    if (stop->load()) return;
    engine->post(self, [self, result = std::move(result)] {
      RaceGhost* ghost = self.get();
      // The component may be gone by the time the queue runs this.
      if (!ghost) return;
      if (!result.error.empty()) ew::log(result.error);
      if (!result.path || result.path->empty()) {
        ghost->state_ = State::Refused;
        return;
      }
      ghost->replayed_ = result.replayed;
      // The model follows the dragon named in the path's header, not the one selected in start().
      ghost->fly(result.path, result.path->header.dragon);
    });
  });
}

void RaceGhost::fly(std::shared_ptr<const GhostPath> path, int dragon) {
  path_ = std::move(path);
  cursor_ = 0;
  state_ = State::Flying;
  if (!model_ || dragon_ != dragon) buildModel(dragon);
  // Places the ghost at once; buildModel() leaves it inactive until a pose is known.
  lateUpdate();
}

void RaceGhost::buildModel(int dragon) {
  if (ew::SceneObject* old = model_.get()) engine().destroy(*old);
  dragon_ = dragon;
  ew::SceneObject& holder = object().addChild("Ghost");
  buildDragonModel(holder, dragon);
  makeGhostly(holder);
  holder.setActive(false);
  model_ = ew::ref(holder);
}

double RaceGhost::secondsNow() const {
  if (raceSeconds) return raceSeconds();
  const RaceTimer* timer = engine().findFirst<RaceTimer>();
  return timer ? timer->sinceStart() : 0.0;
}

bool RaceGhost::cameraNear(const ew::Vec3& at) const {
  bool near = false;
  engine().forEach<ew::Camera>([&](const ew::Camera& c) {
    if (glm::length(c.eyePosition() - at) < kNearRange) near = true;
  });
  return near;
}

void RaceGhost::lateUpdate() {
  ew::SceneObject* holder = model_.get();
  if (!holder || !path_) return;
  const std::optional<GhostPose> pose = path_->poseAt(float(secondsNow()), cursor_);
  if (pose) holder->transform().setPositionAndRotation(pose->position, pose->rotation);
  // The pose is tested first, so it is only dereferenced when present. Without one the holder
  // keeps its last place, hidden.
  holder->setActive(pose && !cameraNear(pose->position));
}

bool RaceGhost::shown() const { return model_ && model_->activeSelf(); }

nlohmann::json RaceGhost::dump() const {
  // Indexed by State, so the order must match the enum.
  static constexpr const char* kStates[] = {"none", "making", "flying", "refused"};
  nlohmann::json out = {{"state", kStates[int(state_)]}, {"shown", shown()}, {"dragon", dragon_}, {"replayed", replayed_}};
  if (shown()) {
    const ew::Vec3 p = model_->transform().position();
    out["position"] = {p.x, p.y, p.z};
  }
  return out;
}

}  // namespace emberwing
