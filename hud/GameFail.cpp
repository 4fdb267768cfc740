/*
 * Start silences the level's background loops, takes the message from GameController::TimeEnd and
 * schedules the delayed showADD, while OnButtonClick turns the two commands it knows into scene
 * loads and ignores others.
 */
#include "hud/GameFail.h"

#include "core/AceHelper.h"
#include "core/Commands.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "gameplay/GameController.h"

void GameFail::Start() {
  StopLoopSpound(Sounds::ForestLevelBG);
  StopLoopSpound(Sounds::StreetLevelBG);
  StopLoopSpound(Sounds::AirportLevelBG);
  if (Message)
    Message->text = GameController::TimeEnd ? "Time Over" : "No Bullets Left";
  else
    gr::Log::error("GameFail on '" + gameObject()->name + "': Message is not set; the reason is not shown");
  if (GameController* level = GameController::Static.get())
    level->ShowAds();
  else
    gr::Log::error("GameFail on '" + gameObject()->name + "': no level controller; no interstitial is asked for");
  StartCoroutine(AceHelper::waitThenCallback(2.0f, [this] { showADD(); }));
}

void GameFail::OnButtonClick(const gr::Variant& sender, const gr::EventArgs*) {
  const std::string command = sender.toString();
  if (command == Commands::Restart) {
    // Tutorial::Start reads this flag in the reloaded level and skips the instructions, however
    // few level starts are recorded.
    GameRestart = true;
    // With no active scene there is no name to reload, so the press loads nothing.
    if (gr::Scene* s = gr::SceneManager::GetActiveScene()) LoadScene(s->name());
  } else if (command == Commands::MainMenu) {
    LoadScene("MainMenu");
  }
}

GR_REGISTER(GameFail, [](gr::TypeBuilder<GameFail>& t) {
  t.base<Ace>();
  GR_FIELDS(t, Message);
})
