#include "menus/LevelUnLocker.h"

#include <algorithm>

#include "core/AceHelper.h"
#include "core/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "core/NumberedName.h"

using namespace gr;

void LevelUnLocker::OnEnable() { Invoke("ShowStars", 0.2f); }

void LevelUnLocker::ShowStars() {
  const std::string own = gameObject()->name;
  const std::optional<NumberedName> n = NumberedName::parse(own);
  if (!n) return Log::error("LevelUnLocker on '" + own + "': the button's name is not a prefix, \"_\" and a number");
  if (levelCount) {
    levelCount->text = std::to_string(n->number);
    levelCount->raycastTarget = false;
  }
  if (buttonImage) buttonImage->gameObject()->name = own;
  awardedStars = PlayerPrefs::GetInt(own, 0);
  // The first star level is open from the start (no level before it can be won), and a level
  // with stars stays open for another try.
  previous_ = PrefKeys::NumberedLevel(n->number - 1);
  const bool playable = n->number == 1 || PlayerPrefs::GetInt(previous_, 0) != 0 || awardedStars != 0;
  locked_ = !playable;
  if (lockButton) lockButton->SetActive(!playable);
  if (buttonImage) buttonImage->raycastTarget = playable;
  if (awardedStars == 0) return;
  // The game stores at most 3; a larger count shows every star the button has.
  const size_t shown = std::min(Stars.size(), static_cast<size_t>(std::max(awardedStars, 0)));
  for (size_t k = 0; k < shown; ++k)
    if (Stars[k]) Stars[k]->SetActive(true);
}

void LevelUnLocker::OnPointerDown(const PointerEventData&) { AceHelper::notice("Win " + levelTitle(previous_) + " to unlock"); }

GR_REGISTER(LevelUnLocker, [](TypeBuilder<LevelUnLocker>& t) {
  GR_FIELDS(t, lockButton, levelCount, buttonImage, Stars, awardedStars);
  t.method("ShowStars", &LevelUnLocker::ShowStars);
})
