// The command line of the game.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
  std::string scene;            // --scene NAME (empty: build index 0)
  std::string linkScene;        // --link-scene NAME: a player's link (see LinkScene.h)
  std::string dataDir;          // --data-dir DIR
  int width = 1280, height = 720;
  bool windowedSet = false;     // --windowed WxH given
  bool fullscreen = false;      // --fullscreen
  bool headless = false;        // --headless
  float dt = 1.0f / 60.0f;      // --dt SECONDS (headless frame step)
  std::optional<int64_t> frames;    // --frames N
  std::optional<double> seconds;    // --seconds S
  uint64_t seed = 0;            // --seed N (0: from the clock)
  bool seedSet = false;
  std::string screenshot;       // --screenshot FILE
  double screenshotAt = 0;      // --at SECONDS
  bool autoplay = false;        // --autoplay (or --autoplay-all)
  bool autoplayAll = false;     // --autoplay-all: the whole game, level after level
  std::string record;           // --record FILE
  std::string replay;           // --replay FILE
  std::string watch;            // --watch LEVEL: the level's kept best run
  bool dumpState = false;       // --dump-state
  bool dev = false;             // --dev: developer keys P, Q, R
  bool profile = false;         // --profile: phase and component timings at exit
  bool help = false;

  // Parses argv; false with `error` set for an unknown flag or a bad value.
  static bool parse(const std::vector<std::string>& args, Options& out, std::string& error);
  // Every flag, the scene names, the controls and the settings.
  static std::string helpText(const std::vector<std::string>& scenes);
};
