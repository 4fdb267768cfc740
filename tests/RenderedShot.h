// Rendered frames for tests: runs the game in a window (under the test command's Xvfb, or SDL's
// offscreen driver) to a screenshot and reads the PNG back.
#pragma once
#include <string>

#include "TestAssertions.h"

namespace grtest {

using Shot = Pixels;

// Runs `glassrange <args> --screenshot <png> --at <seconds>`; an empty Shot when no GL context
// could be made (the caller skips). `log` gets the program's output.
Shot renderShot(const std::string& args, double at, std::string* log = nullptr);

}  // namespace grtest
