/*
 * Raises the mute or unmute event for a clicked speaker button and swaps which of the two buttons
 * is active.
 */
#include "menus/MenuSoundSwitch.h"

#include "core/AceEvents.h"
#include "core/Commands.h"
#include "engine/scene/AudioSource.h"

void MenuSoundSwitch::OnEnable() {
  Ace::OnEnable();
  // Read from the listener on each enable, because the volume may have changed while the switch
  // was disabled.
  show(gr::AudioListener::volume() == 0);
}

void MenuSoundSwitch::OnButtonClick(const gr::Variant& sender, const gr::EventArgs*) {
  const std::string command = sender.toString();
  if (command == Commands::SoundOFF) {
    AceEvents::MuteSound.raiseIfSubscribed();
    show(true);
  } else if (command == Commands::SoundON) {
    AceEvents::playSound.raiseIfSubscribed();
    show(false);
  }
}

void MenuSoundSwitch::show(bool muted) {
  if (gr::GameObject* on = SpeakerOn.get()) on->SetActive(muted);
  if (gr::GameObject* off = SpeakerOff.get()) off->SetActive(!muted);
}

GR_REGISTER(MenuSoundSwitch, [](gr::TypeBuilder<MenuSoundSwitch>& t) {
  t.base<Ace>();
  GR_FIELDS(t, SpeakerOn, SpeakerOff);
})
