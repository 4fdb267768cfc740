/*
 * Brings up the advertising service from the first scene that starts it and passes program pauses
 * on to it. Awake secures a bridge, OnEnable and OnDisable hold the pause subscription, and Start
 * does the initialisation, which later scenes skip.
 */
#include "ads/AdServiceStartup.h"

#include "ads/AdBridge.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/ads/AdService.h"

void AdServiceStartup::Awake() {
  if (!FindObjectOfType<AdBridge>(true)) gameObject()->AddComponent<AdBridge>();
}

void AdServiceStartup::OnEnable() { gr::AppPause::changed.add(this, &AdServiceStartup::onAppPause); }
void AdServiceStartup::OnDisable() { gr::AppPause::changed.remove(this, &AdServiceStartup::onAppPause); }

void AdServiceStartup::Start() {
  gr::AdService& ads = gr::AdService::get();
  if (ads.started()) return;  // an earlier scene started it
  appKey = gr::Settings::get("AdAppKey");
  ads.setClientSideCallbacks(true);
  gr::Log::info("Ad service: advertiser id " + ads.advertiserId());
  ads.validateIntegration();
  ads.init(appKey);
  if (ads.started()) gr::Log::info("Ad service: started with the app key " + gr::Settings::redacted("AdAppKey"));
  // The subscription reports changes only, so a pause that began before the service started is
  // handed over here; otherwise the service would not learn of it until the next change.
  if (gr::AppPause::paused()) ads.onApplicationPause(true);
}

void AdServiceStartup::OnApplicationPause(bool paused) { gr::AdService::get().onApplicationPause(paused); }

void AdServiceStartup::onAppPause(const gr::Variant& sender, const gr::EventArgs*) { OnApplicationPause(sender.asBool()); }

GR_REGISTER(AdServiceStartup, [](gr::TypeBuilder<AdServiceStartup>&) {})
