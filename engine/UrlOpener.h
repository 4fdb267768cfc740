// Opens a link outside the game: a web page in the browser, or the store page of a package.
//
// Only these are opened, anything else is refused with the log line "Refused to open URL: <why>":
//   - http://host... or https://host... with a non-empty host,
//   - market://details?id=<package> (letters, digits, '.' and '_'); a desktop has no handler for
//     it, so it opens https://play.google.com/store/apps/details?id=<package> instead,
// and only when the whole URL is printable ASCII with no spaces, at most 2048 bytes, and does not
// start with '-' (so it can never pass as an option to the launcher).
//
// The launch runs xdg-open through posix_spawnp with an argument array (never a shell), stdin and
// stdout on /dev/null, and a small waiter thread reaps it, so the caller never blocks and no
// zombie is left behind. Headless runs log "Open URL: <url>" instead, and tests can take the
// launch over to record what would have been opened.
#pragma once
#include <functional>
#include <string>

namespace gr {

class UrlOpener {
 public:
  static constexpr size_t kMaxLength = 2048;

  // Whether open() would open it; *whyNot gets the reason when not (may be null).
  static bool isAllowed(const std::string& url, std::string* whyNot = nullptr);
  // What is actually launched for an allowed URL (the market mapping), empty when not allowed.
  static std::string target(const std::string& url);
  // True when the URL was allowed and its launch was started (or handed to the headless log or
  // the test launcher); false, with a log line, otherwise.
  static bool open(const std::string& url);

  // Replaces the launch (an empty function restores it); receives the target URL.
  static void setLauncherForTests(std::function<void(const std::string&)> launcher);
  // Log "Open URL: <url>" instead of launching a browser.
  static void setHeadless(bool headless);
};

}  // namespace gr
