#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace gr {
namespace {
struct LogState {
  std::mutex mutex;
  FILE* file = nullptr;
  bool echo = true;
  bool capture = false;
  std::vector<Log::Line> lines;
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

const char* Log::levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::write(LogLevel level, const std::string& line) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.echo) std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
  if (s.file) {
    std::fprintf(s.file, "[%s] %s\n", levelName(level), line.c_str());
    std::fflush(s.file);
  }
  if (s.capture) s.lines.push_back({level, line});
}

void Log::setFile(const std::string& path) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::setEcho(bool echo) { state().echo = echo; }
void Log::startCapture() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().capture = true;
  state().lines.clear();
}
void Log::stopCapture() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().capture = false;
}
const std::vector<Log::Line>& Log::lines() { return state().lines; }
void Log::clear() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().lines.clear();
}
bool Log::contains(const std::string& text, LogLevel level) {
  for (const Line& l : state().lines)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}
bool Log::contains(const std::string& text) {
  for (const Line& l : state().lines)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace gr
