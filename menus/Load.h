// Loads the main menu when called (a button or a completion call of the scene).
#pragma once
#include "engine/Component.h"

class Load : public gr::Component {
 public:
  void calling();
};
