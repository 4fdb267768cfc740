/*
 * Polls the replay flags every frame to show or hide the row, and hands the two button commands to
 * the ReplayWatch hooks, doing nothing for a hook that is not set.
 */
#include "hud/ReplayOverlay.h"

#include "core/Commands.h"
#include "core/ReplayWatch.h"

void ReplayOverlay::Update() {
  const bool show = ReplayWatch::watching && ReplayWatch::playing;
  if (Row && Row->activeSelf() != show) Row->SetActive(show);
}

void ReplayOverlay::OnButtonClick(const gr::Variant& sender, const gr::EventArgs*) {
  const std::string command = sender.toString();
  if (command == Commands::ReplaySkip) {
    // Nothing in this class shows the button again.
    if (SkipButton) SkipButton->SetActive(false);
    if (ReplayWatch::skip) ReplayWatch::skip();
  } else if (command == Commands::ReplayExit) {
    if (ReplayWatch::exit) ReplayWatch::exit();
  }
}

GR_REGISTER(ReplayOverlay, [](gr::TypeBuilder<ReplayOverlay>& t) {
  t.base<Ace>();
  GR_FIELDS(t, Row, SkipButton);
})
