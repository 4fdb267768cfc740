/*
 * Each wait becomes a condition that await_suspend stores in the routine's promise, for the engine
 * to test before resuming it. Exceptions escaping a routine are logged here and go no further.
 */
#include "engine/Routine.h"

#include <exception>

#include "engine/Log.h"
#include "engine/Time.h"

namespace gr {

void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::error(std::string("Exception in a timed routine: ") + e.what());
  } catch (...) {
    Log::error("Exception in a timed routine");
  }
}

void RoutineWait::await_suspend(Routine::Handle h) {
  h.promise().ready = std::move(ready);
  h.promise().earliestFrame = Time::frameCount + 1;
}

RoutineWait WaitForSeconds(float seconds) {
  // The deadline is fixed when the wait is created, not when it is awaited.
  const double until = Time::time + seconds;
  return {[until] { return Time::time >= until; }};
}
RoutineWait WaitForRealSeconds(float seconds) {
  const double until = Time::realtimeSinceStartup + seconds;
  return {[until] { return Time::realtimeSinceStartup >= until; }};
}
RoutineWait NextFrame() {
  return {[] { return true; }};
}
RoutineWait WaitFor(std::shared_ptr<AsyncOperation> op) {
  // A null operation counts as finished.
  return {[op] { return !op || op->isDone; }};
}
RoutineWait WaitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

}  // namespace gr
