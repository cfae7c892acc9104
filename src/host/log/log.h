#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog {
class logger;
}

namespace host {

enum class LogLevel { Info, Warning, Error };

// Where console lines go.
enum class ConsoleStream { StandardError, StandardOutput };

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

// Lines written while a capture is attached, for tests to read back exactly.
class LogCapture {
public:
    const std::vector<LogLine>& Lines() const { return lines_; }
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view text) const;
    std::size_t Count(LogLevel level) const;
    void Clear() { lines_.clear(); }
    void Append(LogLine line) { lines_.push_back(std::move(line)); }

private:
    std::vector<LogLine> lines_;
};

// The host's log: info, warning and error channels. Lines go to the console
// (standard error, or standard output when asked), optionally to a file, and
// to every attached capture.
class Log {
public:
    explicit Log(bool console = true, ConsoleStream stream = ConsoleStream::StandardError);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    void SetConsoleEnabled(bool enabled);
    // Appends lines to a file; throws HostError when it cannot be opened.
    void AddFile(const std::filesystem::path& file);

    // Attaches a new capture; it receives lines until detached.
    std::shared_ptr<LogCapture> StartCapture();
    void StopCapture(const std::shared_ptr<LogCapture>& capture);

private:
    std::shared_ptr<spdlog::logger> logger_;
    std::vector<std::shared_ptr<LogCapture>> captures_;
};

std::string_view LevelName(LogLevel level);

}  // namespace host
