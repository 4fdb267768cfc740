/*
 * Activates the entry of guns whose position equals the saved index and deactivates the others; an
 * index outside the list hides them all.
 */
#include "menus/SelectedGunDisplay.h"

#include "core/PrefKeys.h"
#include "engine/PlayerPrefs.h"

void SelectedGunDisplay::OnEnable() {
  const int selected = gr::PlayerPrefs::GetInt(PrefKeys::PlayerIndex, 0);
  for (size_t i = 0; i < guns.size(); ++i)
    if (gr::GameObject* g = guns[i].get()) g->SetActive(static_cast<int>(i) == selected);
}

GR_REGISTER(SelectedGunDisplay, [](gr::TypeBuilder<SelectedGunDisplay>& t) { GR_FIELDS(t, guns); })
