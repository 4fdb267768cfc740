// The developer log stays small whatever is thrown at it: repeats are counted, the file rotates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Log.h"

namespace fs = std::filesystem;
using gr::Log;

namespace {

class LogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "gr-log-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    file = dir + "/glassrange.log";
    Log::setEcho(false);
    Log::setFile(file);
  }
  void TearDown() override {
    Log::setFile("");
    Log::setEcho(true);
    fs::remove_all(dir);
  }
  static std::string read(const std::string& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir, file;
};

TEST_F(LogFile, ALineRepeatedIsWrittenOnceWithItsCount) {
  Log::info("loading");
  for (int i = 0; i < 100000; ++i) Log::error("file 'x', object 'A': a component entry needs a \"type\" naming its kind");
  Log::warning("next");
  Log::warning("next");
  Log::setFile("");  // closing writes the count of a last repeated line
  EXPECT_EQ(read(file),
            "[info] loading\n"
            "[error] file 'x', object 'A': a component entry needs a \"type\" naming its kind\n"
            "[error] (the line above repeated 99999 more times)\n"
            "[warning] next\n"
            "[warning] (the line above repeated 1 more time)\n");
}

TEST_F(LogFile, TheFileRotatesOnceItPassesItsCap) {
  const std::string line(1000, 'x');
  for (int i = 0; i < 10000; ++i) Log::info(std::to_string(i) + line);  // about 10 MB of distinct lines
  Log::setFile("");
  const auto size = fs::file_size(file), older = fs::file_size(file + ".1");
  EXPECT_LE(size, static_cast<uintmax_t>(Log::kMaxFileBytes));
  EXPECT_LE(older, static_cast<uintmax_t>(Log::kMaxFileBytes) + 2000);
  EXPECT_GE(older, static_cast<uintmax_t>(Log::kMaxFileBytes));
  EXPECT_NE(read(file).find("9999" + line), std::string::npos);  // the newest lines are kept
  EXPECT_FALSE(fs::exists(file + ".2"));
  // A file already over the cap when the game starts is rotated at once.
  std::ofstream(file) << std::string(static_cast<size_t>(Log::kMaxFileBytes) + 10, 'y');
  Log::setFile(file);
  Log::info("fresh");
  Log::setFile("");
  EXPECT_EQ(read(file), "[info] fresh\n");
}

}  // namespace
