// ctest gives every test one label (CMakeLists.txt): "rendered" for those that draw with OpenGL
// and need a display, "fuzz", and "headless" for the quick rest. A test that draws checks here
// that it is labelled "rendered", so `ctest -L headless` never needs a display.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace grtest {

inline void expectLabelledRendered() {
  const char* label = std::getenv("GLASSRANGE_TEST_LABEL");
  if (label && std::string(label) != "rendered")
    ADD_FAILURE() << "this test draws with OpenGL but ctest labels it \"" << label
                  << "\": add it to GR_RENDERED_TESTS in CMakeLists.txt";
}

}  // namespace grtest
