// Calls a component hook, catching what it throws: the error is logged with the component and
// object named, and only that call is abandoned.
#pragma once
#include <exception>
#include <string>

#include "engine/Component.h"
#include "engine/FrameProfiler.h"
#include "engine/Log.h"

namespace gr {

void logHookFailure(const Component* c, const char* hook, const char* what);

template <class F>
inline void callHook(Component* c, const char* hook, F&& f) {
  try {
    if (FrameProfiler::componentsOn()) {
      const auto t0 = FrameProfiler::Clock::now();
      f();
      FrameProfiler::get().addHookTime(c, hook, FrameProfiler::Clock::now() - t0);
    } else {
      f();
    }
  } catch (const std::exception& e) {
    logHookFailure(c, hook, e.what());
  } catch (...) {
    logHookFailure(c, hook, "unknown exception");
  }
}

}  // namespace gr
