// The developer log: plain lines with a level, written to stderr and to a file in the data
// folder. Tests capture the lines to check what was reported.
//
// The log never grows without bound: a line that repeats the one before it is counted, not
// written again ("[error] (the line above repeated 41 more times)" once another line comes or
// the file closes), and the file is rotated when it passes kMaxFileBytes: it becomes
// "<file>.1" (replacing an older one) and a fresh file starts. Captured lines keep every copy.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace gr {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void info(const std::string& line) { write(LogLevel::Info, line); }
  static void warning(const std::string& line) { write(LogLevel::Warning, line); }
  static void error(const std::string& line) { write(LogLevel::Error, line); }
  static void write(LogLevel level, const std::string& line);

  static constexpr long kMaxFileBytes = 4L << 20;

  // Also append every line to this file (empty path closes it).
  static void setFile(const std::string& path);
  // Whether lines go to stderr (on by default; the test runner turns it off).
  static void setEcho(bool echo);

  struct Line {
    LogLevel level;
    std::string text;
  };
  // Starts keeping lines in memory (for tests); lines() returns them, clear() forgets them.
  static void startCapture();
  static void stopCapture();
  static const std::vector<Line>& lines();
  static void clear();
  // True when a captured line of the level contains the text.
  static bool contains(const std::string& text, LogLevel level);
  static bool contains(const std::string& text);
  static const char* levelName(LogLevel level);
};

}  // namespace gr
