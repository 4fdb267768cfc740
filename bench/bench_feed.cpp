// A main-menu frame while the promotion feed and its pictures are on their way from hostile
// servers (one that never answers, one that drips, one with an endless body), against the same
// frame with nothing downloading: the network worker must cost the main thread nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "ads/ReadXML.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "engine/net/Http.h"

namespace {

// The two sprite fields are paths to objects in this same scene, so renaming Canvas, Cross or
// Banner means changing them too.
const char* kMenu = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Cross", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "white"}]},
    {"name": "Banner", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "white"}]}]},
  {"name": "Promo", "components": [{"type": "ReadXML", "game_id": 7, "crossImageSprite": "Canvas/Cross",
                                    "donwloadNowImageSprite": "Canvas/Banner"}]}]})";

// Both benchmarks share this body, so their timed loops are identical and differ only in the
// downloads behind them.
void menuFrames(benchmark::State& state, bool hostile) {
  gr::Log::setEcho(false);
  gr::PlayerPrefs::openInMemory();
  gr::Engine::reset({});
  gr::Http::setMode(gr::Http::Mode::Network);
  grtest::LocalHttpServer server;
  server.route("/hang", [](auto& c) { c.pause(600000); });
  server.route("/drip", [](auto& c) {
    // Promises 100000 bytes but sends one between pauses, so the body stays incomplete; the loop
    // ends once a send or a pause reports false.
    c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    while (c.send("<") && c.pause(200)) {
    }
  });
  server.route("/endless", [](auto& c) {
    // With no Content-Length, the body lasts until the connection closes, so the client can't tell
    // how much is coming.
    c.send("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n");
    const std::string chunk(16384, 'x');
    while (c.send(chunk)) {
    }
  });
  // Keeps the downloads referenced through the timed loop, so their byte counts can be read
  // afterwards.
  std::vector<std::shared_ptr<gr::Download>> pending;
  if (hostile) {
    gr::Settings::set("FeedUrl", server.url("/hang"));
    for (const char* path : {"/hang", "/drip", "/endless", "/drip", "/hang"})
      pending.push_back(gr::Http::getText(server.url(path)));
  } else {
    gr::Settings::set("FeedUrl", "");
  }
  gr::Engine::get().loadSceneJson(kMenu, "MainMenu");
  // The scene's first frames run untimed.
  gr::Engine::get().runFrames(5, 1.0f / 60);
  for (auto _ : state) gr::Engine::get().frame(1.0f / 60);
  size_t held = 0;
  for (auto& d : pending) held += d->bytesReceived();
  // Both counters are read before the teardown below, which drops the downloads.
  state.counters["downloads_in_flight"] = static_cast<double>(gr::Http::inFlight());
  state.counters["body_bytes_held"] = static_cast<double>(held);
  pending.clear();
  gr::Engine::get().shutdown();
  // The network stops while the local server still exists, since the server is destroyed only when
  // this function returns.
  gr::Http::shutdown();
  gr::Http::setMode(gr::Http::Mode::Auto);
  gr::Settings::reload();
  ReadXML::resetStaticsForTests();
}

void BM_MenuFrameNothingDownloading(benchmark::State& state) { menuFrames(state, false); }
void BM_MenuFrameHostileDownloads(benchmark::State& state) { menuFrames(state, true); }
// Wall time is measured because a main thread blocked on the network would hardly show in CPU
// time.
BENCHMARK(BM_MenuFrameNothingDownloading)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_MenuFrameHostileDownloads)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

}  // namespace
