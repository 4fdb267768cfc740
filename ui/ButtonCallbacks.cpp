/*
 * While enabled, it listens to the shared button-down event and runs its scene-data calls in list
 * order when the broadcast name equals its own object's name.
 */
#include "ui/ButtonCallbacks.h"

#include "ui/AceButton.h"

void ButtonCallbacks::OnEnable() { AceButton::buttonDown.add(this, &ButtonCallbacks::onButtonDown); }
void ButtonCallbacks::OnDisable() { AceButton::buttonDown.remove(this, &ButtonCallbacks::onButtonDown); }

void ButtonCallbacks::onButtonDown(const gr::Variant& sender, const gr::EventArgs*) {
  // Presses of other buttons arrive here too, so anything but an exact string match is dropped.
  if (!sender.isString() || sender.toString() != gameObject()->name) return;
  for (const MethodCall& c : onPress) c.invoke("ButtonCallbacks '" + gameObject()->name + "'");
}

GR_REGISTER(ButtonCallbacks, [](gr::TypeBuilder<ButtonCallbacks>& t) { GR_FIELDS(t, onPress); })
