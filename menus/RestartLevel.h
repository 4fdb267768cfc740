// Developer key R: loads a fresh copy of the running scene. Only in a developer's game (--dev
// or a debug build), like P and Q: a stray key must not throw a player's level away.
#pragma once
#include "engine/Component.h"

class RestartLevel : public gr::Component {
 public:
  void Update() override;
};
