/*
 * Forwards frame time and destruction from the scene to the house ads, but only from the object
 * the service currently holds as its overlay.
 */
#include "engine/ads/HouseAdOverlay.h"

#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/ads/HouseAds.h"

namespace gr {

void HouseAdOverlay::Update() {
  HouseAds& h = HouseAds::instance();
  // Unscaled time, because the service sets timeScale to 0 while the overlay is up.
  if (h.overlay() == gameObject()) h.tick(Time::unscaledDeltaTime);
}

void HouseAdOverlay::OnDestroy() {
  HouseAds& h = HouseAds::instance();
  if (h.overlay() == gameObject()) h.overlayLost();
}

void HouseAdButton::OnPointerClick(const PointerEventData&) {
  if (onClick) onClick();
}

GR_REGISTER(HouseAdOverlay, [](TypeBuilder<HouseAdOverlay>&) {})
GR_REGISTER(HouseAdButton, [](TypeBuilder<HouseAdButton>&) {})

}  // namespace gr
