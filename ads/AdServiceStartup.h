// Starts the advertising service once per run, when the first scene holding this component
// starts: client-side reward callbacks on, the advertiser id to the developer log, the
// integration check, then the start with the app key (the build's AdAppKey setting, a secret:
// only its redacted form is ever logged). While enabled it passes every pause and resume of the
// program to the service.
//
// It also makes sure its scene has an ad bridge (ads/AdBridge.h): when the scene holds none, it
// adds one to its own object when it is created. Put it first in a scene, so the bridge hears
// the availability questions that screens ask when they are enabled.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/StaticResets.h"

class AdServiceStartup : public gr::Component {
 public:
  static inline std::string appKey;
  GR_STATIC_RESET([] { appKey.clear(); });

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // The program was paused (true) or resumed (false).
  void OnApplicationPause(bool paused);

 private:
  void onAppPause(const gr::Variant& sender, const gr::EventArgs* args);
};
