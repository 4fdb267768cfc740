// Every seed of the fuzz corpus and every input that once crashed the game, run through the
// fuzz targets as plain tests: nothing may crash, hang or trip a sanitizer. (With clang,
// ./test.sh also fuzzes from these seeds for a while; see fuzz/FuzzTargets.h.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace fs = std::filesystem;

namespace {

struct Target {
  const char* name;
  std::function<int(const uint8_t*, size_t)> run;
  std::vector<fs::path> extraSeeds;  // folders of seeds that live elsewhere
};

class FuzzCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EverySeedAndEveryRecordedCrashRunsClean) {
  std::vector<fs::path> folders = {fs::path(GLASSRANGE_FUZZ_DIR) / "corpus" / GetParam().name,
                                   fs::path(GLASSRANGE_FUZZ_DIR) / "regressions" / GetParam().name};
  folders.insert(folders.end(), GetParam().extraSeeds.begin(), GetParam().extraSeeds.end());
  int inputs = 0;
  for (const fs::path& folder : folders) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& e : fs::directory_iterator(folder)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      const std::string data = bytes.str();
      SCOPED_TRACE(e.path().string());
      EXPECT_EQ(GetParam().run(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0);
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::Values(Target{"scene", fuzz::scene, {fs::path(GLASSRANGE_ASSET_DIR) / "scenes"}},
                                           Target{"replay", fuzz::replay, {}},
                                           Target{"command_line", fuzz::commandLine, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
