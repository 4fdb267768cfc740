/*
 * Turns a component's requests into raises on the static AceEvents hub or asynchronous scene
 * loads, so callers need no reference to whoever plays the sound or shows the ad. Clip names and
 * object names travel as the event's sender. Only CheckAd expects something back, through a flag
 * on this object.
 */
#include "core/Ace.h"

#include "core/AceEvents.h"
#include "core/ReplayWatch.h"
#include "core/ButtonBroadcast.h"
#include "engine/Engine.h"
#include "engine/scene/Physics.h"

gr::Transform& Ace::thisTrans() {
  if (!thisTrans_P) {
    ++thisTransLookups;
    thisTrans_P = gr::TransformRef(&transform());
  }
  return *thisTrans_P.get();
}

gr::Rigidbody* Ace::rigidBody() {
  // Without a body the cache stays empty, so each call searches again and finds one added later.
  if (!rigidBody_P) rigidBody_P.reset(gameObject()->GetComponent<gr::Rigidbody>());
  return rigidBody_P.get();
}

// The handler is virtual, so this one subscription reaches a subclass's override; OnDisable must
// remove the same pair.
void Ace::OnEnable() { ButtonBroadcast::buttonDown.add(this, &Ace::OnButtonClick); }
void Ace::OnDisable() { ButtonBroadcast::buttonDown.remove(this, &Ace::OnButtonClick); }
void Ace::OnButtonClick(const gr::Variant&, const gr::EventArgs*) {}

void Ace::PlayerSingleShotSound(const std::string& clipName) {
  AceEvents::PlaySingleShotSound.raiseIfSubscribed(clipName, nullptr);
}
void Ace::PlayLoopSpound(const std::string& clipName) { AceEvents::PlayLoopSound.raiseIfSubscribed(clipName, nullptr); }
void Ace::StopLoopSpound(const std::string& clipName) { AceEvents::StopLoopSound.raiseIfSubscribed(clipName, nullptr); }

void Ace::LoadScene(const std::string& sceneName) { gr::SceneManager::LoadSceneAsync(sceneName); }
void Ace::LoadScene(int sceneNumber) { gr::SceneManager::LoadSceneAsync(sceneNumber); }

void Ace::SubmitScoreToLeaderBoard(int score) { AceEvents::silentScoreSubmit.raiseIfSubscribed(static_cast<int32_t>(score)); }
void Ace::ShowLeaderBoard() { AceEvents::displayLeaderBoard.raiseIfSubscribed(); }

// A watched replay asks for no ad of any kind.
void Ace::showADD() {
  if (!ReplayWatch::watching) AceEvents::showAdd.raiseIfSubscribed(gameObject()->name);
}
void Ace::ShowVideoReWard() {
  if (!ReplayWatch::watching) AceEvents::showVideo.raiseIfSubscribed(gameObject()->name);
}
bool Ace::CheckAd() {
  // With no subscriber the flag keeps its last value.
  if (AceEvents::CheckIfVideoAvailable.hasSubscribers()) {
    // Cleared first, so a handler that stays silent means no video.
    isVideoADDAvailable = false;
    // Passes this object so a handler can set the flag before raise returns.
    AceEvents::CheckIfVideoAvailable.raise(static_cast<gr::Object*>(this));
  }
  return isVideoADDAvailable;
}

GR_REGISTER_ABSTRACT(Ace, [](gr::TypeBuilder<Ace>& t) { GR_FIELDS(t, isVideoADDAvailable); })
