// The player's motion values, kept as a data asset (assets/data/PlayerData.json) rather than in a
// scene. The range's player stands still and turns only the gun, so nothing in the game reads
// them yet; they stay with the gun selection for a moving player to come.
#pragma once
#include <optional>

struct PlayerData {
  float ForwardMoveSpeed = 0;
  float SideMoveSpeed = 0;
  float MeshRotationSpeed = 100;
  float MoveBendVal = 32;
  float meshRotationInterpol = 32;
  float TouchMoveSpeed = 20;
  float DeadSpinRotation = 1000;
  bool ignoreDeath = false;

  // The shipped asset; nothing (with an error naming the file and field) when it is unusable.
  static std::optional<PlayerData> load();
};
