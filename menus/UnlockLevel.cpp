#include "menus/UnlockLevel.h"

#include <algorithm>
#include <cmath>

#include "core/AceHelper.h"
#include "core/PrefKeys.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/LevelStars.h"
#include "core/NumberedName.h"
#include "ui/AceButton.h"

using namespace gr;

void UnlockLevel::show(bool open) {
  unlocked_ = open;
  if (LockImage) LockImage->SetActive(!open);
  if (Number) Number->SetActive(open);
  if (AceButton* b = gameObject()->GetComponent<AceButton>()) b->setEnabled(open);
}

void UnlockLevel::Awake() { show(false); }

void UnlockLevel::Start() {
  const std::string& level = gameObject()->name;
  const bool built = Engine::get().buildIndexOf(level) >= 0;
  if (ComingSoon) ComingSoon->SetActive(!built);
  const bool open = built && (PreLevelName.empty() || PlayerPrefs::GetInt(PrefKeys::LevelUnlock(PreLevelName), 0) == 1);
  show(open);
  if (!built && LockImage) LockImage->SetActive(false);  // the coming-soon sign stands in its place
  locked_ = built && !open;
  const bool won = PlayerPrefs::GetInt(PrefKeys::LevelUnlock(level), 0) == 1;
  const int stars = open ? LevelStars::of(level) : 0;
  for (size_t k = 0; k < Stars.size(); ++k)
    if (Stars[k]) Stars[k]->SetActive(static_cast<int>(k) < stars);
  if (BestScore) {
    BestScore->gameObject()->SetActive(open && won);
    BestScore->text = std::to_string(PlayerPrefs::GetInt(PrefKeys::LevelScore(level), 0));
  }
}

void UnlockLevel::OnPointerDown(const PointerEventData&) {
  AceHelper::notice("Win " + levelTitle(PreLevelName) + " to unlock");
  RectTransform* r = gameObject()->GetComponent<RectTransform>();
  if (!r) return;
  if (shake_ <= 0) home_ = r->anchoredPosition;
  shake_ = kShakeSeconds;
}

void UnlockLevel::Update() {
  if (shake_ <= 0) return;
  RectTransform* r = gameObject()->GetComponent<RectTransform>();
  if (!r) return;
  // Real time: a shake is a menu's answer to a tap, whatever the game clock does.
  shake_ = std::max(0.0f, shake_ - Time::unscaledDeltaTime);
  const float t = kShakeSeconds - shake_;
  const float amplitude = 10.0f * shake_ / kShakeSeconds;
  r->anchoredPosition = home_ + Vec2(amplitude * std::sin(t * 50.0f), 0);
}

GR_REGISTER(UnlockLevel, [](TypeBuilder<UnlockLevel>& t) {
  GR_FIELDS(t, LockImage, PreLevelName, Number, BestScore, ComingSoon, Stars);
})
