// The "+N" that punches up when coins are collected: each "atomPunch" script call counts one
// coin, plays the punch tween of the same object and shows the running count; half a second
// without a punch blanks it and starts the count again.
#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

namespace gr {
class Text;
}

class CoinsUiPunch : public gr::Component {
 public:
  gr::Ref<gr::Text> ui;
  // The punch animation, started by its registered method "beginTween": the tween component
  // ("AceTweener") on the same object unless the scene names another.
  gr::Ref<gr::Component> tween;
  int count = 0;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void PunchCoinUI(const gr::Variant& sender, const gr::EventArgs* args);
  void playCoinsCount();
  // A payment of `coins` at once (the results' coins): counted and punched like that many punches.
  void punchCoins(int coins);
  void ResetUI();
  void LateFadeToZero();
};
