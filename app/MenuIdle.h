// When a headless run that began at the splash may stop: the main menu is up, every tween of
// it has come to rest, and nothing is scheduled (the banner is shown), after the last event of
// the replay (or at once when there is none), as a level run stops after its end.
#pragma once

class InputReplayer;

// The state of the menu right now (tweens at rest, no delayed call or routine waiting).
bool mainMenuIdle();
// The stop rule: `replayer` may be null.
bool menuIdleAfterReplay(const InputReplayer* replayer, double now);
