// A smaller level component with the gun duty only: when enabled it creates the selected gun
// (stored "PlayerIndex") if the scene has none. Its game start and end handlers do nothing.
#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Reflect.h"

class GameManager : public gr::Component {
 public:
  std::vector<gr::TemplateRef> playerTemplates;  // one gun template per gun index
  gr::Ref<gr::GameObject> Player;                // the gun in play

  void OnEnable() override;
  void OnDisable() override;
  void GameStart(const gr::Variant& Obj, const gr::EventArgs* args);
  void GameEnd(const gr::Variant& Obj, const gr::EventArgs* args);
};
