// Timed routines: C++ coroutines that a component starts and the engine resumes once per
// frame, after the delayed calls and before the late updates.
//
//   Routine blink() { for (;;) { co_await WaitForSeconds(0.5f); toggle(); } }
//   StartCoroutine(blink());
//
// A wait always lasts at least until the next frame: WaitForSeconds(0) resumes one frame later.
// WaitForSeconds counts game time (it stands still while the time scale is 0);
// WaitForRealSeconds counts real time; NextFrame waits one frame; WaitFor waits for an
// asynchronous operation (a scene load, a download) to finish.
#pragma once
#include "engine/Coroutine.h"
#include <cstdint>
#include <functional>
#include <memory>

namespace gr {

// Progress of something the engine does over several frames (a scene load, a download).
struct AsyncOperation {
  bool isDone = false;
  float progress = 0.0f;
  bool allowSceneActivation = true;
};

using RoutineHandle = uint64_t;

class Routine {
 public:
  struct promise_type {
    std::function<bool()> ready;  // the wait in progress; empty: none
    uint64_t earliestFrame = 0;   // not resumed before this frame
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  Handle h_;
};

// Awaitables. Each sets the condition under which the engine resumes the routine.
struct RoutineWait {
  std::function<bool()> ready;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
RoutineWait WaitForSeconds(float seconds);
RoutineWait WaitForRealSeconds(float seconds);
RoutineWait NextFrame();
RoutineWait WaitFor(std::shared_ptr<AsyncOperation> op);
RoutineWait WaitUntil(std::function<bool()> condition);

}  // namespace gr
