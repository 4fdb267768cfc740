/*
 * Decides when a headless run may stop, from the engine's pending work, the menu's tweens and the
 * replay.
 */
#include "app/MenuIdle.h"

#include "app/InputScript.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "ui/AceTweener.h"

bool mainMenuIdle() {
  gr::Engine& e = gr::Engine::get();
  gr::Scene* s = e.scene();
  if (!s || s->name() != "MainMenu") return false;
  if (e.pendingInvokes() != 0 || e.runningRoutines() != 0) return false;
  for (AceTweener* t : s->FindObjectsOfType<AceTweener>()) {
    if (t->PlayTweenOnStart && t->phase() != "end") return false;
  }
  return true;
}

bool menuIdleAfterReplay(const InputReplayer* replayer, double now) {
  // Events are applied up to 1e-5 early, so finished can turn true before lastTime.
  if (replayer && (!replayer->finished() || now < replayer->lastTime())) return false;
  return mainMenuIdle();
}
