// A fresh game for each test (see EngineTest) with an in-memory preference store and a link
// launcher that only records.
#pragma once
#include "TestScene.h"
#include "ads/ExternalPromoHandling.h"
#include "core/Ace.h"
#include "core/AceEvents.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/PlayerPrefs.h"
#include "engine/UrlOpener.h"
#include "menus/Menus.h"
#include "ui/AceButton.h"

namespace grtest {

class GameTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gr::PlayerPrefs::openInMemory();
    opened.clear();
    gr::UrlOpener::setLauncherForTests([this](const std::string& u) { opened.push_back(u); });
  }
  void TearDown() override {
    gr::UrlOpener::setLauncherForTests(nullptr);
    EngineTest::TearDown();
  }
  // Presses a button object by name, as a tap would.
  void press(const std::string& path) {
    gr::GameObject* g = find(path);
    ASSERT_NE(g, nullptr) << path;
    auto* b = g->GetComponent<AceButton>();
    ASSERT_NE(b, nullptr) << path;
    b->press();
  }
  // The tap that begins play at a level's "Tap to start" cue (or its instructions).
  void tapToStart() {
    const gr::Vec2 at = gr::Input::fromFraction({0.5f, 0.5f});
    gr::Input::pointerDown(at);
    frames(1);
    gr::Input::pointerUp(at);
    frames(1);
  }
  std::vector<std::string> opened;
};

}  // namespace grtest
