// Helpers for tests that build scenes from inline JSON and run frames headless.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/StaticResets.h"
#include "engine/Time.h"

namespace grtest {

constexpr float kFrame = 1.0f / 60.0f;

// A fresh engine and a fresh game for each test: every program-wide static back to its start
// value (each registers its own reset), the log captured and not echoed.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gr::Log::setEcho(false);
    gr::Log::startCapture();
    gr::EngineConfig cfg;
    cfg.seed = 1234;
    gr::Engine::reset(cfg);
    gr::StaticResets::resetAll();
  }
  void TearDown() override {
    gr::Engine::reset();
    gr::StaticResets::resetAll();
    gr::Log::stopCapture();
    gr::Log::setEcho(true);
  }
  gr::Engine& engine() { return gr::Engine::get(); }
  gr::Scene* scene() { return gr::Engine::get().scene(); }
  bool load(const std::string& json, const std::string& name = "Test") { return engine().loadSceneJson(json, name); }
  void frames(int n, float dt = kFrame) { engine().runFrames(n, dt); }
  // Runs the frames of `s` seconds of real time (game time too, unless paused or scaled).
  void seconds(double s, float dt = kFrame) { frames(static_cast<int>(s / dt + 0.5), dt); }
  gr::GameObject* find(const std::string& path) { return scene()->FindAny(path); }
  template <class T>
  T* get(const std::string& path) {
    gr::GameObject* g = find(path);
    return g ? g->GetComponent<T>() : nullptr;
  }
};

}  // namespace grtest
