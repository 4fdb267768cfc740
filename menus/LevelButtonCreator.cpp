/*
 * Clones the template button under this object, counting on from the number in its name. The
 * checks come before any change, so a refused setup leaves the fields and the scene as they were.
 */
#include "menus/LevelButtonCreator.h"

#include <cstdint>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "menus/NumberedName.h"

using namespace gr;

void LevelButtonCreator::Start() {
  if (!FirstButton || DoOnce) return;
  const std::string where = "LevelButtonCreator on '" + gameObject()->name + "'";
  const std::optional<NumberedName> first = NumberedName::parse(FirstButton->name);
  if (!first)
    return Log::error(where + ": the template '" + FirstButton->name + "' is not named with a prefix, \"_\" and a number");
  if (ObjToCreateCount > kMaxButtons)
    return Log::error(where + ": ObjToCreateCount " + std::to_string(ObjToCreateCount) + " is more than " +
                      std::to_string(kMaxButtons) + " buttons");
  const int64_t t = first->number;
  // Summed in 64 bits so that a large template number reaches the range check without overflowing.
  const int64_t total = int64_t{ObjToCreateCount} + t + 1;
  if (total > INT32_MAX) return Log::error(where + ": the template's number " + std::to_string(t) + " leaves no numbers to count on");
  startingNumber = static_cast<int>(t + 1);
  // For Level_1 and a count of 20, total is 22 and the loop makes Level_2 to Level_20. The field
  // no longer holds the count afterwards, so DoOnce must stop a second run.
  ObjToCreateCount = static_cast<int>(total);
  // The copies take the numbers after the template's: ObjToCreateCount - 1 buttons besides it.
  for (int64_t i = t + 1; i < total - 1; ++i) {
    GameObject* copy = Instantiate(FirstButton.get(), &transform());
    if (!copy) break;
    copy->name = first->prefix + "_" + std::to_string(i);
  }
  DoOnce = true;
}

GR_REGISTER(LevelButtonCreator, [](TypeBuilder<LevelButtonCreator>& t) {
  GR_FIELDS(t, FirstButton, startingNumber, ObjToCreateCount, DoOnce);
})
