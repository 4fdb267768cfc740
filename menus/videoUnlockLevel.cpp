#include "menus/videoUnlockLevel.h"

#include <cstdint>

#include "core/Commands.h"
#include "core/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "menus/NumberedName.h"

using namespace gr;

namespace {
constexpr const char* kPlaceholder = "#####";

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}
}  // namespace

void videoUnlockLevel::OnEnable() {
  Ace::OnEnable();
  const bool ready = IsVideoAdAvailable();
  if (buttonText) buttonText->text = ready ? "Watch Video " : "Not Available NOW";
  nextLevel = PlayerPrefs::GetString(PrefKeys::nextLevel, PrefKeys::nextLevelDefault);
  if (!infoText) return;
  template_ = infoText->text;
  replaceAll(infoText->text, kPlaceholder, nextLevel);
  shown_ = infoText->text;
}

void videoUnlockLevel::OnDisable() {
  Ace::OnDisable();
  if (!infoText) return;
  // Back to the template for the next opening: the very text it was, so a level name that also
  // stands elsewhere in the message ("a") cannot turn those letters into the placeholder.
  if (infoText->text == shown_)
    infoText->text = template_;
  else
    replaceAll(infoText->text, nextLevel, kPlaceholder);
}

void videoUnlockLevel::OnButtonClick(const Variant& sender, const EventArgs*) {
  const std::string name = sender.toString();
  // Both tests are made: a name may hold both.
  // Substring tests, as the rules ask: any button whose name contains the command.
  if (containsCommand(name, Commands::watchVideo)) ShowVideoReWard();
  if (containsCommand(name, Commands::backToLevelSelection)) close();
}

void videoUnlockLevel::close() {
  if (LevelSelMenu) LevelSelMenu->SetActive(true);
  gameObject()->SetActive(false);
}

std::optional<int> videoUnlockLevel::offeredLevel() const {
  const std::optional<NumberedName> n = NumberedName::parse(nextLevel);
  if (!n || n->prefix != "Level" || n->number == INT32_MAX || PrefKeys::NumberedLevel(n->number) != nextLevel) return std::nullopt;
  return n->number;
}

std::string videoUnlockLevel::rewardedVideoOffer() const {
  return isActiveAndEnabled() && offeredLevel() ? nextLevel : "";
}

void videoUnlockLevel::OnVideoWatched() {
  // The key comes from the save: anything but a numbered level's key ("Level_" and a number) is
  // refused, so a damaged save cannot turn the reward into a write over another key (the coins).
  const std::optional<int> k = offeredLevel();
  if (!k)
    return Log::error("videoUnlockLevel on '" + gameObject()->name + "': \"nextLevel\" holds '" + nextLevel +
                      "', not \"Level_\" and a number; nothing is stored");
  PlayerPrefs::SetInt(nextLevel, 3);
  PlayerPrefs::SetString(PrefKeys::nextLevel, PrefKeys::NumberedLevel(*k + 1));
  close();
}

GR_REGISTER(videoUnlockLevel, [](TypeBuilder<videoUnlockLevel>& t) {
  t.base<Ace>();
  GR_FIELDS(t, nextLevel, infoText, buttonText, LevelSelMenu);
  t.method("OnVideoWatched", &videoUnlockLevel::OnVideoWatched);
})
