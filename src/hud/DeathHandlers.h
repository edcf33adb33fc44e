#pragma once
// The flight-combat kit's death handlers, put on a craft beside its DamageManager:
//   EnemyDead   an AI craft: a kill by the player's craft (the one marked Plane_Player) scores
//               `Score` on the scene's score keeper; the craft bursts and is gone.
//   PlayerDead  the player's craft: it bursts, its model vanishes and the game is over.
// They are written here in full, header only, because they talk to the game's score keeper,
// which the kit's library does not link against.
//
// Scene configures: game (the scene's GameManager), Explosion; EnemyDead: Score; PlayerDead: Model.
#include "engine/core/Engine.h"
#include "hud/FlightOnDead.h"
#include "hud/GameManager.h"
#include "hud/Markers.h"

namespace emberwing::platform {

class DeathBurst : public FlightOnDead {
 public:
  ew::Ref<GameManager> game;
  ew::Template Explosion;  // none: nothing

 protected:
  void burst() {
    const ew::Transform& t = object().transform();
    if (Explosion) engine().spawn(Explosion, t.position(), t.rotation());
  }
};

class EnemyDead : public DeathBurst {
 public:
  int Score = 100;

  void OnDead(ew::SceneObject* killer) override {
    if (GameManager* g = game.get(); g && killer && killer->get<Plane_Player>()) g->AddScore(Score);
    burst();
    engine().destroy(object());
  }
};

class PlayerDead : public DeathBurst {
 public:
  ew::Ref<ew::SceneObject> Model;  // hidden: nothing is left to fly

  void OnDead(ew::SceneObject*) override {
    burst();
    if (ew::SceneObject* m = Model.get()) m->setActive(false);
    if (GameManager* g = game.get()) g->GameOver();
  }
};

}  // namespace emberwing::platform
