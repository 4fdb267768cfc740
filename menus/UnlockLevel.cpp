/*
 * Decides once, in Start(), whether a level tile is open. The object's name serves as both the
 * scene name and the level's save key, so renaming the object changes which level it stands for.
 */
#include "menus/UnlockLevel.h"

#include "core/PrefKeys.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "ui/AceButton.h"

using namespace gr;

void UnlockLevel::show(bool open) {
  unlocked_ = open;
  if (LockImage) LockImage->SetActive(!open);
  if (Number) Number->SetActive(open);
  if (AceButton* b = gameObject()->GetComponent<AceButton>()) b->setEnabled(open);
}

// Keeps the tile locked until Start() has read the save.
void UnlockLevel::Awake() { show(false); }

void UnlockLevel::Start() {
  const std::string& level = gameObject()->name;
  const bool built = Engine::get().buildIndexOf(level) >= 0;
  if (ComingSoon) ComingSoon->SetActive(!built);
  const bool open = built && (PreLevelName.empty() || PlayerPrefs::GetInt(PrefKeys::LevelUnlock(PreLevelName), 0) == 1);
  show(open);
  // Must follow show(false), which would switch the lock back on.
  if (!built && LockImage) LockImage->SetActive(false);  // the coming-soon sign stands in its place
  const bool won = PlayerPrefs::GetInt(PrefKeys::LevelUnlock(level), 0) == 1;
  if (BestScore) {
    // Both tests count: a level marked as won keeps its score hidden while its tile is locked.
    BestScore->gameObject()->SetActive(open && won);
    BestScore->text = std::to_string(PlayerPrefs::GetInt(PrefKeys::LevelScore(level), 0));
  }
}

GR_REGISTER(UnlockLevel, [](TypeBuilder<UnlockLevel>& t) {
  GR_FIELDS(t, LockImage, PreLevelName, Number, BestScore, ComingSoon);
})
