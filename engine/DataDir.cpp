/*
 * Works out where saved data goes, creates that folder on demand and claims it for this process
 * through a locked file inside it. The location is worked out afresh on each path() call, so a
 * changed override or environment variable counts from the next call on. One mutex guards the
 * override and the lock descriptor. It is not recursive, so lock() must call path(), which takes
 * it briefly in resolve(), before taking it itself.
 */
#include "engine/DataDir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/Log.h"

namespace gr {
namespace {

std::mutex g_mutex;
std::string g_override;
// -1 while this process holds no lock; otherwise the open descriptor that keeps the lock alive.
int g_lockFd = -1;

std::string envOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string homeFolder() {
  std::string home = envOrEmpty("HOME");
  if (!home.empty()) return home;
  // HOME unset (a service, a stripped environment): ask the password database.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when there is no fixed limit, hence the 16384 bytes. pw_dir points into buf,
  // so it is copied into the returned string before buf goes.
  std::string buf(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

// Leaves a lone "/" standing, so the root stays a valid path: "/data//" gives "/data" and "//"
// gives "/".
std::string stripTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string resolve() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_override.empty()) return stripTrailingSlashes(g_override);
  }
  std::string v = envOrEmpty("GLASSRANGE_DATA_DIR");
  if (!v.empty()) return stripTrailingSlashes(v);
  v = envOrEmpty("XDG_DATA_HOME");
  if (!v.empty()) return stripTrailingSlashes(v) + "/glassrange";
  std::string home = homeFolder();
  if (home.empty()) {
    Log::error("No home folder found (HOME is unset); keeping saved data in ./glassrange-data");
    return "glassrange-data";
  }
  return stripTrailingSlashes(home) + "/.local/share/glassrange";
}

bool isDir(const std::string& p) {
  struct stat st{};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool DataDir::ensure(const std::string& dir) {
  if (dir.empty()) return false;
  if (isDir(dir)) return true;
  // mkdir -p, one component at a time.
  for (size_t pos = 1; pos <= dir.size(); ++pos) {
    // A prefix is complete just before a slash or at the end: "/a/b" makes "/a" at pos 2 and
    // "/a/b" at pos 4. Starting at 1 steps over a leading slash.
    if (pos != dir.size() && dir[pos] != '/') continue;
    std::string part = dir.substr(0, pos);
    // EEXIST is no failure by itself: the component may have been there already, or another
    // process may have just made it. isDir() then tells a folder from a file.
    if (::mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) {
      if (isDir(part)) continue;
      Log::error("Could not create the data folder " + dir + ": " + part + " is not a folder");
      return false;
    }
    int err = errno;
    Log::error("Could not create the data folder " + dir + ": " + std::strerror(err));
    return false;
  }
  return isDir(dir);
}

std::string DataDir::path() {
  std::string dir = resolve();
  ensure(dir);
  return dir;
}

std::string DataDir::file(const std::string& name) { return path() + "/" + name; }

DataDir::Lock DataDir::lock(std::string& error) {
  const std::string dir = path();
  const std::string file = dir + "/glassrange.lock";
  std::lock_guard<std::mutex> lock(g_mutex);
  // Calls are not counted: a repeat leaves the held descriptor alone, and a single unlock() lets
  // go.
  if (g_lockFd >= 0) return Lock::Taken;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // In a read-only folder an existing lock file can still be locked through a read-only handle,
  // so two copies still see each other there.
  if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot lock the save folder " + dir + ": " + std::strerror(errno);
    return Lock::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, because pread and close can change errno.
    const int err = errno;
    char pid[32] = {};
    const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
    ::close(fd);
    if (err == EWOULDBLOCK) {
      std::string holder = n > 0 ? std::string(pid, static_cast<size_t>(n)) : "";
      while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
      error = "the save folder " + dir + " is in use by another copy of the game" +
              (holder.empty() ? "" : " (process " + holder + ")") + "; close it first, or give this one another folder with --data-dir";
      return Lock::InUse;
    }
    error = "cannot lock the save folder " + dir + ": " + std::strerror(err);
    return Lock::Unavailable;
  }
  // Who holds it, for the message of the next copy that tries.
  const std::string me = std::to_string(::getpid()) + "\n";
  // Emptied first, since "99" and a newline written over "12345" would leave "45" behind. Failure,
  // as with a read-only handle, costs only the message: the lock is held already.
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, me.data(), me.size(), 0) != static_cast<ssize_t>(me.size()))
    Log::warning("Could not write the process id into " + file);
  g_lockFd = fd;
  return Lock::Taken;
}

void DataDir::unlock() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_lockFd < 0) return;
  ::close(g_lockFd);  // closing lets go of the lock
  g_lockFd = -1;
}

void DataDir::setOverride(const std::string& dir) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_override = dir;
}

}  // namespace gr
