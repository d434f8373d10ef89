/*
 * Sends each line to one shared spdlog logger and then to the attached captures, under a single
 * process-wide mutex. The logger is built on first use with the console sink in front, and file
 * sinks go behind it, which is how the console functions find theirs. Write holds the shared mutex
 * while Push takes the capture's own, so code holding a capture's mutex must not call into Log.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  std::vector<LogCapture*> captures;
};

LogState& State() {
  static LogState state;
  return state;
}

// The caller must hold s.mutex, since the first call creates the logger. Console verbosity is set
// on the sink and not on the logger, whose level would also cut lines from the file.
spdlog::logger& Logger(LogState& s) {
  if (!s.logger) {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    s.logger = std::make_shared<spdlog::logger>("bathline", console);
    s.logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    s.logger->set_level(spdlog::level::info);
  }
  return *s.logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::OpenFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  try {
    auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
    file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    file->set_level(spdlog::level::info);
    Logger(s).sinks().push_back(file);
  } catch (const spdlog::spdlog_ex& e) {
    // Goes straight to the logger because Write would lock the mutex already held here. A failed
    // open throws before push_back, so the sinks are left as they were.
    Logger(s).error("log file {} cannot be opened: {}", path, e.what());
  }
}

void Log::SetConsoleLevel(LogLevel minimum) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  auto& sinks = Logger(s).sinks();
  if (!sinks.empty()) sinks.front()->set_level(ToSpd(minimum));
}

void Log::SilenceConsole() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  auto& sinks = Logger(s).sinks();
  if (!sinks.empty()) sinks.front()->set_level(spdlog::level::off);
}

void Log::SetConsoleToStdout(bool toStdout) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  auto& sinks = Logger(s).sinks();
  if (sinks.empty()) return;
  // Read before the sink is replaced, so a silenced console (level off) stays silent on the new
  // stream.
  const spdlog::level::level_enum level = sinks.front()->level();
  spdlog::sink_ptr console;
  if (toStdout) {
    console = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
  } else {
    console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  }
  console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
  console->set_level(level);
  sinks.front() = console;
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // The text is passed as an argument, so braces in it are printed and not parsed as a format.
  Logger(s).log(ToSpd(level), "{}", text);
  for (LogCapture* c : s.captures) c->Push(level, text);
}

void Log::Flush() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  Logger(s).flush();
}

void Log::Attach(LogCapture* capture) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(capture);
}

void Log::Detach(LogCapture* capture) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase(s.captures, capture);
}

LogCapture::LogCapture() { Log::Attach(this); }
// Detach waits for a Write in progress and runs before the members are destroyed, so no Push
// reaches a dead capture.
LogCapture::~LogCapture() { Log::Detach(this); }

void LogCapture::Push(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  // Copied because the view may point at a formatted string that dies once the logging call
  // returns.
  lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::Has(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.level == level && l.text == text; });
}

bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
