/*
 * Tests which links may be opened, how they are handed to the system, and where the configured
 * values, links among them, come from. Links are checked in three stages: the rule alone, open()
 * with a launcher put in by the test, and open() starting a real child process. Values start from
 * a default, can be replaced by an environment variable when reload() runs, and can be replaced
 * again by set() until the next reload. All of this state is static, as is the log that many
 * checks read, so the fixture has to put it back after each test.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/Log.h"
#include "TestEnv.h"
#include "engine/Settings.h"
#include "engine/UrlOpener.h"

namespace fs = std::filesystem;
using gr::Log;
using gr::LogLevel;
using gr::Settings;
using gr::UrlOpener;

namespace {


class SettingsUrlTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::startCapture(); }
  void TearDown() override {
    // Runs after the test body's locals are gone, so the ScopedEnv variables are already restored
    // when reload() reads the environment again. That also drops whatever a test changed with
    // set().
    UrlOpener::setLauncherForTests({});
    UrlOpener::setHeadless(false);
    Settings::reload();
    Log::stopCapture();
  }
};

TEST_F(SettingsUrlTest, UrlsAllowedAndRefused) {
  struct Case {
    std::string url;
    bool allowed;
  };
  // The last two rows sit on the length limit: the prefix has 20 characters, so kMaxLength - 20
  // more just fit and one further is refused. The row with the zero byte passes its length,
  // because a plain literal would end at that byte and become an allowed URL.
  const std::vector<Case> cases = {
      {"https://example.com", true},
      {"http://example.com/path?q=1&r=2#frag", true},
      {"https://user@example.com:8443/x", true},
      {"https://[::1]:8080/", true},
      {"https://example.com/?a=$(touch%20x);b=`id`|c", true},  // odd but harmless: never reaches a shell
      {"market://details?id=com.glassrange.game", true},
      {"market://details?id=com.Other_Game.v2", true},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/", false},
      {"mailto:someone@example.com", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"example.com", false},
      {"http:/example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:443/path", false},
      {"https://user@/path", false},
      {"-https://example.com", false},
      {"--help", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n", false},
      {"https://example.com/\x7f", false},
      {"https://ex\xc3\xa4mple.com", false},
      {std::string("https://example.com/\0x", 21), false},
      {"market://details?id=", false},
      {"market://details?id=com.x;rm", false},
      {"market://details?id=com.x&referrer=y", false},
      {"market://search?q=glass", false},
      {"https://example.com/" + std::string(UrlOpener::kMaxLength - 20, 'a'), true},
      {"https://example.com/" + std::string(UrlOpener::kMaxLength - 19, 'a'), false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(UrlOpener::isAllowed(c.url, &why), c.allowed) << c.url;
    // The reason has to be filled in exactly when the URL is refused, and left empty otherwise.
    EXPECT_EQ(why.empty(), c.allowed) << c.url << ": " << why;
  }
  // Every link the build carries is one we open.
  for (const auto& s : Settings::all()) {
    // Link settings are recognised by a name ending in "Url", so a new one is checked here only if
    // it keeps to that. The size test comes first because the subtraction would wrap round on a
    // shorter name.
    if (s.name.size() > 3 && s.name.compare(s.name.size() - 3, 3, "Url") == 0) {
      EXPECT_TRUE(UrlOpener::isAllowed(Settings::get(s.name), nullptr)) << s.name;
    }
  }
  // The package name is no link itself, but it has to form a valid store link when appended to
  // one.
  EXPECT_TRUE(UrlOpener::isAllowed("market://details?id=" + Settings::get("PackageIdentifier"), nullptr));
}

TEST_F(SettingsUrlTest, OpenGoesToTheLauncherOrIsRefusedWithALogLine) {
  std::vector<std::string> opened;
  // The launcher holds a reference to the local list, so it has to be removed before the list goes
  // out of scope.
  UrlOpener::setLauncherForTests([&](const std::string& u) { opened.push_back(u); });
  EXPECT_TRUE(UrlOpener::open("https://www.facebook.com/GlassRangeStudio"));
  EXPECT_TRUE(UrlOpener::open("market://details?id=com.glassrange.game"));
  EXPECT_FALSE(UrlOpener::open("file:///etc/passwd"));
  EXPECT_FALSE(UrlOpener::open("-x"));
  // A web link arrives unchanged, while a market link arrives as the store's web page for the same
  // id. The refused URLs must not arrive at all.
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "https://www.facebook.com/GlassRangeStudio",
                        "https://play.google.com/store/apps/details?id=com.glassrange.game"}));
  int refusals = 0;
  // rfind with position 0 can match only at the start of the line, so this counts the lines that
  // begin with the prefix, adding 1 for each.
  for (const auto& l : Log::lines()) refusals += l.text.rfind("Refused to open URL: ", 0) == 0;
  EXPECT_EQ(refusals, 2);
  EXPECT_TRUE(Log::contains("file:///etc/passwd"));

  UrlOpener::setLauncherForTests({});
  // In headless mode an allowed URL still counts as opened, and the log line is the evidence for
  // it.
  UrlOpener::setHeadless(true);
  EXPECT_TRUE(UrlOpener::open("https://glassrange.example/privacy"));
  EXPECT_TRUE(Log::contains("Open URL: https://glassrange.example/privacy", LogLevel::Info));
}

// True while this process has a child that has exited but was not reaped.
bool hasZombieChild() {
  // If /proc cannot be opened, the loop sees a null entry at once and the answer is false.
  DIR* proc = opendir("/proc");
  bool found = false;
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    // Process directories have numeric names; the other entries are skipped.
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The command name stands in parentheses and may itself contain spaces or a ')', so the fields
    // are read from behind the last one. In "12 (a) b) Z 7" that gives state Z and parent 7.
    size_t close = stat.rfind(')');
    // A process can end between the listing and the read, which leaves the text empty; it is then
    // passed over.
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() &&
        state == 'Z')
      found = true;
  }
  if (proc) closedir(proc);
  return found;
}

// The real launch, with a stand-in xdg-open first on PATH that records what it was given.
TEST_F(SettingsUrlTest, LaunchPassesTheUrlAsOneArgumentWithoutAShell) {
  std::string dir = (fs::temp_directory_path() / "gr-url-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so it needs the string's own writable
  // buffer.
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string record = dir + "/record";
  {
    // The inner block closes the file before it is run; Linux refuses to execute a file that is
    // still open for writing.
    std::ofstream script(dir + "/xdg-open");
    // The record is written under another name and then moved, so the wait below never finds it
    // half written. cat reads to the end of the input, so the launch has to supply an input that
    // ends at once.
    script << "#!/bin/sh\n"
           << "{ echo \"argc=$#\"; echo \"arg=$1\"; echo \"stdin=$(cat)\"; } > '" << record << ".tmp'\n"
           << "mv '" << record << ".tmp' '" << record << "'\n";
  }
  fs::permissions(dir + "/xdg-open", fs::perms::owner_all);
  ScopedEnv path("PATH", dir + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));

  const std::string url = "https://example.com/?q=a;b&c=$(touch%20" + dir + "/pwned)`id`";
  ASSERT_TRUE(UrlOpener::open(url));
  // Polls every 10 ms for up to 500 rounds, about 5 seconds, and goes on as soon as the record
  // exists.
  for (int i = 0; i < 500 && !fs::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // One argument, equal to the URL character by character: a shell would have split it at the
  // semicolon or replaced the backticks.
  EXPECT_EQ(text, "argc=1\narg=" + url + "\nstdin=\n");
  EXPECT_FALSE(fs::exists(dir + "/pwned"));

  bool zombie = true;
  // The assignment inside the condition ends the loop at the first scan that finds no zombie. An
  // exited child stays one until its parent waits for it, hence the retries.
  for (int i = 0; i < 500 && (zombie = hasZombieChild()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(zombie) << "xdg-open was not reaped";
  fs::remove_all(dir);
}

TEST_F(SettingsUrlTest, SettingsDefaultsEnvironmentAndSet) {
  // Each capital starts a new word, the words are joined by underscores in upper case, and the
  // prefix goes in front.
  EXPECT_EQ(Settings::envName("DeveloperPageUrl"), "GLASSRANGE_DEVELOPER_PAGE_URL");
  EXPECT_EQ(Settings::envName("AdAppKey"), "GLASSRANGE_AD_APP_KEY");
  EXPECT_EQ(Settings::envName("FeedUrl"), "GLASSRANGE_FEED_URL");

  const std::vector<std::string> names = {"DeveloperPageUrl", "SocialPageUrl", "PackageIdentifier",
                                          "PrivacyPolicyUrl", "VideoChannelUrl", "FeedUrl", "ProductName", "Quality", "QualityStep", "AdAppKey"};
  // The equal count together with the lookup of each name below means that a setting added or
  // removed has to be changed in this list too.
  ASSERT_EQ(Settings::all().size(), names.size());
  for (const auto& s : Settings::all()) {
    EXPECT_NE(std::find(names.begin(), names.end(), s.name), names.end()) << s.name;
    EXPECT_FALSE(s.defaultValue.empty()) << s.name;
    EXPECT_FALSE(s.help.empty()) << s.name;
    // Takes the variable out of the environment before the reload, so a value set on the machine
    // running the test cannot hide the default.
    ScopedEnv unset(Settings::envName(s.name).c_str(), std::nullopt);
    Settings::reload();
    EXPECT_EQ(Settings::get(s.name), s.defaultValue);
  }
  EXPECT_EQ(Settings::get("PackageIdentifier"), "com.glassrange.game");

  {
    ScopedEnv feed("GLASSRANGE_FEED_URL", "http://127.0.0.1:8099/feed.xml");
    ScopedEnv empty("GLASSRANGE_SOCIAL_PAGE_URL", "");  // set but empty: the default stays
    Settings::reload();
    EXPECT_EQ(Settings::get("FeedUrl"), "http://127.0.0.1:8099/feed.xml");
    EXPECT_EQ(Settings::get("SocialPageUrl"), "https://www.facebook.com/GlassRangeStudio");
    Settings::set("DeveloperPageUrl", "https://example.com/dev");
    EXPECT_EQ(Settings::get("DeveloperPageUrl"), "https://example.com/dev");
  }
  Settings::reload();
  EXPECT_EQ(Settings::get("FeedUrl"), "https://glassrange.example/quorvel/quorvel.xml");
  EXPECT_EQ(Settings::get("DeveloperPageUrl"),
            "https://play.google.com/store/apps/developer?id=GlassRangeStudio");

  // Clears the earlier lines so that the error found next comes from this lookup, which gives an
  // empty string for an unknown name.
  Log::clear();
  EXPECT_EQ(Settings::get("NoSuchSetting"), "");
  EXPECT_TRUE(Log::contains("NoSuchSetting", LogLevel::Error));
}

TEST_F(SettingsUrlTest, TheAppKeyIsNeverShownInFull) {
  const std::string key = "live-9d2e71c4b03a58f6";
  ScopedEnv env("GLASSRANGE_AD_APP_KEY", key);
  Settings::reload();  // logs where the value came from
  EXPECT_EQ(Settings::get("AdAppKey"), key);
  // A long key shows its first four characters and an ellipsis, enough to tell which key is in
  // use.
  EXPECT_EQ(Settings::redacted("AdAppKey"), "live\u2026");
  for (const auto& l : Log::lines()) EXPECT_EQ(l.text.find(key), std::string::npos) << l.text;
  const std::string& builtIn = Settings::all().back().defaultValue;
  // Pins the order of the list: the key has to be the last setting, otherwise builtIn would hold
  // the default of another one.
  ASSERT_EQ(Settings::all().back().name, "AdAppKey");
  EXPECT_EQ(Settings::helpText().find(builtIn), std::string::npos);
  EXPECT_NE(Settings::helpText().find("GLASSRANGE_AD_APP_KEY"), std::string::npos);

  Settings::set("AdAppKey", "abc");  // short keys show at most half
  // Half of three characters, rounded down, leaves one.
  EXPECT_EQ(Settings::redacted("AdAppKey"), "a\u2026");
  Settings::set("AdAppKey", "");
  EXPECT_EQ(Settings::redacted("AdAppKey"), "");
  EXPECT_EQ(Settings::redacted("FeedUrl"), Settings::get("FeedUrl"));  // not a secret
}

}  // namespace
