#include "engine/DataDir.h"

#include <pwd.h>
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

std::string envOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string homeFolder() {
  std::string home = envOrEmpty("HOME");
  if (!home.empty()) return home;
  // HOME unset (a service, a stripped environment): ask the password database.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buf(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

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
    if (pos != dir.size() && dir[pos] != '/') continue;
    std::string part = dir.substr(0, pos);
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

void DataDir::setOverride(const std::string& dir) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_override = dir;
}

}  // namespace gr
