// Calls a component hook, catching what it throws: the error is logged with the component and
// object named, and only that call is abandoned.
#pragma once
#include <exception>
#include <string>

#include "engine/Component.h"
#include "engine/Log.h"

namespace gr {

void logHookFailure(const Component* c, const char* hook, const char* what);

template <class F>
inline void callHook(Component* c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    logHookFailure(c, hook, e.what());
  } catch (...) {
    logHookFailure(c, hook, "unknown exception");
  }
}

}  // namespace gr
