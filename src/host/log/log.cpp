/*
 * Passes each line to an spdlog logger, whose sinks are the console first and then any added
 * files, and afterwards copies it into every attached capture. The console sink must stay first,
 * because switching the console on or off acts on the front sink alone. The sinks are spdlog's
 * single-threaded kind, so callers on several threads would have to take turns.
 */
#include "host/log/log.h"

#include <algorithm>

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include "host/core/errors.h"

namespace host {

namespace {
spdlog::level::level_enum ToSpdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}
}  // namespace

std::string_view LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& line : lines_)
        if (line.level == level) out.push_back(line.text);
    return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& line) { return line.level == level && line.text == text; });
}

std::size_t LogCapture::Count(LogLevel level) const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.level == level; }));
}

Log::Log(bool console, ConsoleStream stream) {
    spdlog::sink_ptr sink;
    if (stream == ConsoleStream::StandardOutput) sink = std::make_shared<spdlog::sinks::stdout_color_sink_st>();
    else sink = std::make_shared<spdlog::sinks::stderr_color_sink_st>();
    // Not registered with spdlog's global registry: every host has its own.
    logger_ = std::make_shared<spdlog::logger>("numbercubes", std::move(sink));
    logger_->set_pattern("[%l] %v");
    logger_->set_level(spdlog::level::info);
    // Info lines may wait in a buffer until a warning or error is written or the destructor
    // flushes.
    logger_->flush_on(spdlog::level::warn);
    SetConsoleEnabled(console);
}

Log::~Log() { logger_->flush(); }

void Log::Write(LogLevel level, std::string_view text) {
    // The text goes in as an argument, so braces in it are printed as they stand, not read as
    // format fields.
    logger_->log(ToSpdlog(level), "{}", text);
    for (const auto& capture : captures_) capture->Append({level, std::string(text)});
}

void Log::SetConsoleEnabled(bool enabled) {
    logger_->sinks().front()->set_level(enabled ? spdlog::level::trace : spdlog::level::off);
}

void Log::AddFile(const std::filesystem::path& file) {
    try {
        // Built before the sink list is touched, so a failed open leaves the log as it was.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>(file.string());
        logger_->sinks().push_back(std::move(sink));
    } catch (const spdlog::spdlog_ex& e) {
        throw HostError(std::string("Log: cannot open log file: ") + e.what());
    }
}

std::shared_ptr<LogCapture> Log::StartCapture() {
    auto capture = std::make_shared<LogCapture>();
    // The log keeps its own share, so a capture goes on filling after the caller drops the
    // pointer, until StopCapture.
    captures_.push_back(capture);
    return capture;
}

void Log::StopCapture(const std::shared_ptr<LogCapture>& capture) {
    // Matches by pointer: the caller's copy keeps its lines, and a capture that is not attached
    // changes nothing.
    std::erase(captures_, capture);
}

}  // namespace host
