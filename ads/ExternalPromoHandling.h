// The promotional popups of the main menu (rate, share, more games) and the scene objects that
// several screens reach through it. The statics outlive scene loads for the whole run.
#pragma once
#include <string>

#include "core/Ace.h"
#include "engine/StaticResets.h"

class ExternalPromoHandling : public Ace {
 public:
  static inline ExternalPromoHandling* instance = nullptr;
  static inline bool isGameComplete = false;
  static inline int32_t clickIndex = 0;
  GR_STATIC_RESET([] {
    instance = nullptr;
    isGameComplete = false;
    clickIndex = 0;
  });

  gr::Ref<gr::GameObject> Mainmenu;
  gr::Ref<gr::GameObject> gunSelection;
  gr::Ref<gr::GameObject> Camera2d;

  void Awake() override;
  void OnDestroy() override;
  // Runs one popup command by its exact name; any other string does nothing.
  virtual void OnClickComplete(const std::string& click);
};
