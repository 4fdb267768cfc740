// A bottle. It counts itself into the level's total one second after it is enabled, takes a
// random bright colour at start, and breaks when a bullet touches it: the intact mesh goes, its
// shards (in the bottle's colour) fly apart and fall, the break sound plays and the break scores.
//
// Scoring rewards accuracy: while the player has not missed in this level a break is worth
// MaxPointForBottleShoot x FiredShotCount (a count that never resets in a run: intended), after
// misses only MaxPointForBottleShoot / (missedShots x 10); the third break since the last miss
// adds a streak bonus.
#pragma once
#include "core/Ace.h"
#include "engine/StaticResets.h"

class Target : public Ace {
 public:
  // Raised at the end of every break, once it is scored; the sender is the Target.
  static inline gr::Event OnBroken;
  GR_STATIC_RESET([] { OnBroken.clear(); });
  // The shards: a child object, inactive until the break. Its descendants carry MeshRenderers
  // (and, to fly, a Rigidbody with a collider each).
  gr::Ref<gr::GameObject> chuncks;
  // The intact bottle's visible mesh.
  gr::Ref<gr::GameObject> VisualMesh;
  // How fast the shards fly apart (units per second) and how long they stay before they are
  // removed (seconds of game time; 0 keeps them until the scene goes).
  float ShardSpeed = 2.2f;
  float ShardLifeTime = 4.0f;
  // What the last break scored by itself (the shot's end adds its own bonus), and whether the
  // streak bonus was part of it.
  int32_t BreakPoints = 0;
  bool StreakBonus = false;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // Breaks the target and scores it (a bullet calls this for every contact with our collider).
  void OnDestroyed();
  // Removes the loose shards (a delayed call after the break).
  void RemoveChuncks();

 private:
  void countIn();
  void scatterChuncks(gr::GameObject* pieces);
};
