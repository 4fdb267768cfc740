/*
 * Checks a link, turns a store link into the matching web page address and hands the result to
 * whatever opens links. open() runs check() first, so a refused URL is logged and goes no further;
 * then a launcher set for tests takes it, else headless mode only logs it, else launch() passes it
 * to the browser page or to xdg-open. The launcher and the headless flag sit in one state behind a
 * mutex. The check looks at the form of the URL alone and does not contact the host.
 */
#include "engine/UrlOpener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/Log.h"

#ifdef __EMSCRIPTEN__
// A new tab (or the phone's store app, which takes its https links), cut off from the game's
// page. The URL arrives checked. (With "noopener" the browser answers null even when the tab
// opened, so there is nothing to report back.)
EM_JS(void, gr_open_url_in_page, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
#else
extern char** environ;
#endif

namespace gr {
namespace {

const char kMarketPrefix[] = "market://details?id=";
const char kStorePage[] = "https://play.google.com/store/apps/details?id=";

struct State {
  std::mutex mutex;
  std::function<void(const std::string&)> launcher;
  bool headless = false;
};
State& state() {
  static State s;
  return s;
}

bool startsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The URL as it may appear in a log line: control bytes replaced, long ones cut.
std::string printable(const std::string& url) {
  std::string out;
  for (char c : url.substr(0, 120)) {
    unsigned char u = static_cast<unsigned char>(c);
    out += (u >= 0x20 && u < 0x7f) ? c : '?';
  }
  if (url.size() > 120) out += "...";
  return out;
}

// Just ASCII letters, digits, '.' and '_', so a '&' or '#' in an id cannot add to the query of the
// store page address.
bool isPackageChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_';
}

// Stops at the first rule broken. The reason is optional: target() passes null because it needs
// only the answer.
bool check(const std::string& url, std::string* why) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (url.empty()) return refuse("empty URL");
  if (url.size() > UrlOpener::kMaxLength)
    return refuse("longer than " + std::to_string(UrlOpener::kMaxLength) + " bytes (" +
                  std::to_string(url.size()) + ")");
  for (char c : url) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f)
      return refuse("contains a space, a control character or a non-ASCII byte: \"" +
                    printable(url) + "\"");
  }
  if (url[0] == '-') return refuse("starts with '-': \"" + printable(url) + "\"");

  if (startsWith(url, kMarketPrefix)) {
    std::string id = url.substr(std::strlen(kMarketPrefix));
    if (id.empty()) return refuse("store link without a package: \"" + printable(url) + "\"");
    for (char c : id)
      if (!isPackageChar(c)) return refuse("store link with a bad package: \"" + printable(url) + "\"");
    return true;
  }
  size_t hostStart;
  if (startsWith(url, "https://"))
    hostStart = 8;
  else if (startsWith(url, "http://"))
    hostStart = 7;
  else
    return refuse("only http, https and market://details links are opened: \"" + printable(url) +
                  "\"");
  size_t end = url.find_first_of("/?#", hostStart);
  std::string authority = url.substr(hostStart, end == std::string::npos ? end : end - hostStart);
  // In the authority "user@host:80" the part after the last '@' is "host:80", and cutting at the
  // ':' leaves "host". An authority of ":80" leaves nothing and is refused below.
  size_t at = authority.rfind('@');
  std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
  // A host in brackets is an IPv6 address, whose colons do not mark a port, so it is left whole.
  if (!host.empty() && host[0] != '[') host = host.substr(0, host.find(':'));
  if (host.empty()) return refuse("no host: \"" + printable(url) + "\"");
  return true;
}

#ifdef __EMSCRIPTEN__
bool launch(const std::string& url) {
  gr_open_url_in_page(url.c_str());
  Log::info("Open URL: " + url);
  return true;
}
#else
// xdg-open with the URL as its only argument; the waiter thread reaps it.
bool launch(const std::string& url) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Input and output go to /dev/null; standard error stays shared with the game.
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with no blocked signals and default SIGPIPE, whatever the game has set.
  sigset_t none, pipe;
  sigemptyset(&none);
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &pipe);
  // Without these flags the signal mask and the default-signal set above would be ignored.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string prog = "xdg-open";
  std::string arg = url;
  // The argument array wants pointers to non-const characters, hence the local copies.
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = -1;
  // Looks for the program on PATH and returns the error number itself, which is why strerror is
  // given rc and not errno.
  int rc = posix_spawnp(&pid, prog.c_str(), &files, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    Log::error("Could not open URL " + url + ": xdg-open: " + std::strerror(rc));
    return false;
  }
  try {
    // An exited child stays a zombie until it is waited for. The detached thread holds its own
    // copies of pid and url, as launch() may have returned long before; a failing exit status can
    // therefore only be logged.
    std::thread([pid, url] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        Log::warning("xdg-open could not open " + url + " (exit status " +
                     std::to_string(WEXITSTATUS(status)) + ")");
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: reap it here; xdg-open hands over to the browser and returns quickly.
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  // True means that xdg-open was started, not that a page opened.
  return true;
}
#endif

}  // namespace

bool UrlOpener::isAllowed(const std::string& url, std::string* whyNot) { return check(url, whyNot); }

std::string UrlOpener::target(const std::string& url) {
  if (!check(url, nullptr)) return {};
  if (startsWith(url, kMarketPrefix)) return kStorePage + url.substr(std::strlen(kMarketPrefix));
  return url;
}

bool UrlOpener::open(const std::string& url) {
  std::string why;
  if (!check(url, &why)) {
    Log::warning("Refused to open URL: " + why);
    return false;
  }
  std::string to = target(url);
  std::function<void(const std::string&)> launcher;
  bool headless;
  {
    // Both are copied under the lock and used after it is released, so a launcher may itself call
    // setLauncherForTests() or setHeadless() without deadlock.
    std::lock_guard<std::mutex> lock(state().mutex);
    launcher = state().launcher;
    headless = state().headless;
  }
  if (launcher) {
    launcher(to);
    return true;
  }
  if (headless) {
    Log::info("Open URL: " + to);
    return true;
  }
  return launch(to);
}

void UrlOpener::setLauncherForTests(std::function<void(const std::string&)> launcher) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().launcher = std::move(launcher);
}

void UrlOpener::setHeadless(bool headless) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().headless = headless;
}

}  // namespace gr
