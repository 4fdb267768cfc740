#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace gr {
namespace {
struct LogState {
  std::mutex mutex;
  FILE* file = nullptr;
  std::string path;
  long fileBytes = 0;
  bool echo = true;
  bool capture = false;
  std::vector<Log::Line> lines;
  // The last line written, and how often it came again since.
  bool haveLast = false;
  LogLevel lastLevel = LogLevel::Info;
  std::string last;
  long repeats = 0;
  std::string reportedPath;  // the log file already reported as unwritable
  ~LogState();  // writes the count of a last repeated line at exit
};
LogState& state() {
  // Built on first use, so logging works even from the initialisers of other static objects.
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

namespace {
// A log file that cannot be opened (a folder in its place, no permission) is said once on stderr,
// whether or not lines are echoed there, and the log goes on without it.
void reportUnwritable(LogState& s, int err) {
  if (s.reportedPath == s.path) return;
  s.reportedPath = s.path;
  std::fprintf(stderr, "glassrange: cannot write the log file %s: %s; going on without it\n", s.path.c_str(),
               std::strerror(err));
}

void rotateIfFull(LogState& s) {
  if (!s.file || s.fileBytes < Log::kMaxFileBytes) return;
  std::fclose(s.file);
  std::rename(s.path.c_str(), (s.path + ".1").c_str());
  s.file = std::fopen(s.path.c_str(), "w");
  if (!s.file) reportUnwritable(s, errno);
  s.fileBytes = 0;
}

void emit(LogState& s, LogLevel level, const std::string& text) {
  if (s.echo) std::fprintf(stderr, "[%s] %s\n", Log::levelName(level), text.c_str());
  if (s.file) {
    const int n = std::fprintf(s.file, "[%s] %s\n", Log::levelName(level), text.c_str());
    std::fflush(s.file);
    if (n > 0) s.fileBytes += n;
    // Checked after the write, so a file may pass the limit by its last line but no line is split.
    rotateIfFull(s);
  }
}

// Writes how often the last line came again, if it did.
void flushRepeats(LogState& s) {
  if (s.repeats == 0) return;
  emit(s, s.lastLevel, "(the line above repeated " + std::to_string(s.repeats) + (s.repeats == 1 ? " more time)" : " more times)"));
  s.repeats = 0;
}
}  // namespace

LogState::~LogState() {
  flushRepeats(*this);
  if (file) std::fclose(file);
  file = nullptr;
}

void Log::write(LogLevel level, const std::string& line) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Comes before the repeat check, so captured lines keep every copy.
  if (s.capture) s.lines.push_back({level, line});
  if (s.haveLast && level == s.lastLevel && line == s.last) {
    ++s.repeats;
    return;
  }
  // The count must land right below its line: a, a, a, b gives a, "repeated 2 more times", b.
  flushRepeats(s);
  emit(s, level, line);
  s.haveLast = true;
  s.lastLevel = level;
  s.last = line;
}

void Log::setFile(const std::string& path) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  flushRepeats(s);
  s.haveLast = false;
  if (s.file) std::fclose(s.file);
  s.path = path;
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
  if (!path.empty() && !s.file) reportUnwritable(s, errno);
  if (s.file) std::fseek(s.file, 0, SEEK_END);
  s.fileBytes = s.file ? std::ftell(s.file) : 0;
  if (s.fileBytes < 0) s.fileBytes = 0;
  rotateIfFull(s);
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
