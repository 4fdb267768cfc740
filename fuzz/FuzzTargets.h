// The inputs a player or a scene author can hand the game, each as one function that takes raw
// bytes: a scene with templates, a recorded input file, a command line. Each returns 0 and
// aborts when it finds the game in the wrong (a property broken); crashes, hangs and sanitizer
// reports are what the fuzzer looks for. The fuzz programs (fuzz_*.cpp) call them from
// libFuzzer; the test suite runs every corpus file and every recorded crash through them too.
//
// A scene input is a scene file, optionally followed by template files, each after a line
// "%%": the templates are named F0, F1, F2 ... and a scene may copy them or any shipped template.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {

int scene(const uint8_t* data, size_t size);
int replay(const uint8_t* data, size_t size);
int commandLine(const uint8_t* data, size_t size);

}  // namespace fuzz
