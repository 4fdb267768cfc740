/*
 * Derives a level button's look from its own object name and the saved preferences. Enabling only
 * schedules ShowStars, by its registered name, so the two strings must stay the same. A name that
 * does not parse ends the work before anything on the button changes.
 */
#include "menus/LevelUnLocker.h"

#include <algorithm>

#include "core/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "menus/NumberedName.h"

using namespace gr;

void LevelUnLocker::OnEnable() { Invoke("ShowStars", 0.2f); }

void LevelUnLocker::ShowStars() {
  const std::string own = gameObject()->name;
  const std::optional<NumberedName> n = NumberedName::parse(own);
  if (!n) return Log::error("LevelUnLocker on '" + own + "': the button's name is not a prefix, \"_\" and a number");
  if (levelCount) {
    levelCount->text = std::to_string(n->number);
    // Keeps the label from catching presses meant for the image.
    levelCount->raycastTarget = false;
  }
  if (buttonImage) buttonImage->gameObject()->name = own;
  const bool playable = PlayerPrefs::GetInt(PrefKeys::NumberedLevel(n->number - 1), 0) != 0;
  if (lockButton) lockButton->SetActive(!playable);
  if (buttonImage) buttonImage->raycastTarget = playable;
  awardedStars = PlayerPrefs::GetInt(own, 0);
  if (awardedStars == 0) return;
  if (lockButton) lockButton->SetActive(false);
  // The game stores at most 3; a larger count shows every star the button has.
  const size_t shown = std::min(Stars.size(), static_cast<size_t>(std::max(awardedStars, 0)));
  // Stars are only switched on here. Three saved stars on a button with two objects light both,
  // and a negative count lights none because it is raised to 0 before the unsigned cast.
  for (size_t k = 0; k < shown; ++k)
    if (Stars[k]) Stars[k]->SetActive(true);
}

GR_REGISTER(LevelUnLocker, [](TypeBuilder<LevelUnLocker>& t) {
  GR_FIELDS(t, lockButton, levelCount, buttonImage, Stars, awardedStars);
  t.method("ShowStars", &LevelUnLocker::ShowStars);
})
