// The store screen: "ok" on its not-enough-coins popup closes the popup and brings the store back.
#pragma once
#include "core/Ace.h"

class StoreMenuScript : public Ace {
 public:
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
};
