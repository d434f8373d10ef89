// The engine's log: three levels (information, warning, error) over spdlog, with a
// console sink, an optional file sink in the data folder, and capturing sinks that
// tests attach to assert exact lines. Safe to call before Init (console only).
#pragma once

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
  LogLevel level;
  std::string text;
};

class LogCapture;

class Log {
 public:
  /// Adds a file sink at path (appending). Console output stays on.
  static void OpenFile(const std::string& path);
  /// Console verbosity; captures always see every line.
  static void SetConsoleLevel(LogLevel minimum);
  /// No console output at all (fuzzing and replaying thousands of bad files); captures
  /// and the log file still see every line.
  static void SilenceConsole();
  /// Where the console lines go: standard error (the default) or standard output (a
  /// game run whose log is its output). Keeps the console's verbosity.
  static void SetConsoleToStdout(bool toStdout);
  /// Writes out what the sinks hold (before a fork, or an exit that skips destructors).
  static void Flush();

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  template <typename... Args>
  static void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }

  static void Write(LogLevel level, std::string_view text);

 private:
  friend class LogCapture;
  static void Attach(LogCapture* capture);
  static void Detach(LogCapture* capture);
};

/// Records every log line while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  /// True when a line of this level has exactly this text.
  bool Has(LogLevel level, std::string_view text) const;
  /// True when any line contains the fragment.
  bool Contains(std::string_view fragment) const;
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  friend class Log;
  void Push(LogLevel level, std::string_view text);
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
