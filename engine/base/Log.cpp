/*
 * Formats each log line once, then hands the same string to standard error (when that is on), to
 * the calling thread's sinks and to the process-wide sinks, in that order. The process-wide sinks
 * share one list guarded by a mutex; thread sinks live in a thread-local list that needs no lock.
 * Attaching and detaching also update the counters that LogEnabled() reads, so lists and counters
 * must change together. The capture and file sinks attach themselves on construction and detach on
 * destruction.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogSink*> sinks;
};

// Built on first use, so a sink attached during static initialisation already finds a working
// mutex and list.
LogState& State() {
    static LogState state;
    return state;
}

std::atomic<bool> g_toStandardError{false};
thread_local std::vector<LogSink*> t_threadSinks;

void WriteStandardError(const std::string& line) {
    const bool endsWithNewline = !line.empty() && line.back() == '\n';
    std::fprintf(stderr, endsWithNewline ? "%s" : "%s\n", line.c_str());
}

std::string Format(const char* format, va_list args) {
    char stackBuffer[1024];
    va_list copy;
    // vsnprintf uses up the argument list it is given, so the first pass works on a copy and
    // `args` stays fresh for a second pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
    va_end(copy);
    if (length < 0) return {};
    std::string line;
    if (static_cast<size_t>(length) < sizeof stackBuffer) {
        line.assign(stackBuffer, static_cast<size_t>(length));
    } else {
        // A text of 1023 characters still fits the stack buffer with its terminator; one of 1024
        // comes here, gets 1025 bytes for the second pass and is then cut back to 1024.
        line.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(length));
    }
    return line;
}

void ToSinks(const std::string& line) {
    for (LogSink* sink : t_threadSinks) sink->Write(line);
    LogState& state = State();
    // The mutex is held while the sinks run, so a process-wide sink's Write must not log, attach
    // or detach: the mutex is not recursive. In return, once DetachLogSink has returned, no other
    // thread is still inside that sink through this list.
    std::lock_guard<std::mutex> lock(state.mutex);
    for (LogSink* sink : state.sinks) sink->Write(line);
}

}  // namespace

void DebugLogV(const char* format, va_list args) {
    if (!LogEnabled()) return;
    const std::string line = Format(format, args);
    if (g_toStandardError.load(std::memory_order_relaxed)) WriteStandardError(line);
    ToSinks(line);
}

void DebugLog(const char* format, ...) {
    if (!LogEnabled()) return;
    va_list args;
    va_start(args, format);
    DebugLogV(format, args);
    va_end(args);
}

void ReportProblem(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = Format(format, args);
    va_end(args);
    WriteStandardError(line);
    // Goes to the sinks directly rather than through DebugLogV, which would print the line a
    // second time while standard error output is on.
    ToSinks(line);
}

void AttachLogSink(LogSink* sink) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Attaching a sink twice keeps one entry and counts once, so a single detach removes it
    // completely.
    if (std::find(state.sinks.begin(), state.sinks.end(), sink) == state.sinks.end()) {
        state.sinks.push_back(sink);
        detail::logListeners.fetch_add(1, std::memory_order_relaxed);
    }
}

void DetachLogSink(LogSink* sink) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = std::find(state.sinks.begin(), state.sinks.end(), sink);
    if (found == state.sinks.end()) return;
    state.sinks.erase(found);
    detail::logListeners.fetch_sub(1, std::memory_order_relaxed);
}

void AttachThreadLogSink(LogSink* sink) {
    if (std::find(t_threadSinks.begin(), t_threadSinks.end(), sink) != t_threadSinks.end()) return;
    t_threadSinks.push_back(sink);
    detail::threadLogListeners = static_cast<int>(t_threadSinks.size());
}

void DetachThreadLogSink(LogSink* sink) {
    t_threadSinks.erase(std::remove(t_threadSinks.begin(), t_threadSinks.end(), sink), t_threadSinks.end());
    detail::threadLogListeners = static_cast<int>(t_threadSinks.size());
}

void SetLogToStandardError(bool enabled) {
    const bool was = g_toStandardError.exchange(enabled);
    // The counter moves only when the setting really changes; turning it on twice adds one
    // listener, not two.
    if (was != enabled) detail::logListeners.fetch_add(enabled ? 1 : -1, std::memory_order_relaxed);
}
bool LogToStandardError() { return g_toStandardError.load(); }

LogCapture::LogCapture(Scope scope) : scope_(scope) {
    if (scope_ == Scope::Thread) AttachThreadLogSink(this);
    else AttachLogSink(this);
}

LogCapture::~LogCapture() {
    if (scope_ == Scope::Thread) DetachThreadLogSink(this);
    else DetachLogSink(this);
}

void LogCapture::Write(std::string_view line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.emplace_back(line);
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view line) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Matches a whole captured line, including any trailing newline, not a part of one.
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

// Moves an existing file to PATH.1 and creates PATH empty.
std::FILE* LogFile::Start(const std::string& path) {
    namespace fs = std::filesystem;
    // Failures to create the folder or to rename are not reported here; only the result of fopen
    // decides whether the start succeeded.
    std::error_code ignored;
    const fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ignored);
    // rename() replaces the older copy in one step.
    if (fs::exists(file, ignored)) fs::rename(file, fs::path(path + ".1"), ignored);
    return std::fopen(path.c_str(), "w");
}

std::unique_ptr<LogFile> LogFile::Open(const std::string& path, std::string* error, std::size_t limit) {
    std::FILE* handle = Start(path);
    if (!handle) {
        if (error) *error = std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<LogFile>(new LogFile(handle, path, limit));
}

LogFile::LogFile(std::FILE* file, std::string path, std::size_t limit)
    : file_(file), path_(std::move(path)), limit_(limit) {
    AttachLogSink(this);
}

LogFile::~LogFile() {
    // Detaching comes first, so that no process-wide line can arrive after the file is closed.
    DetachLogSink(this);
    if (file_) std::fclose(file_);
}

void LogFile::Write(std::string_view line) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The size is checked before writing, so a file may pass the limit by one line: with limit 100
    // and 99 bytes written, a 50-byte line still goes in, and the next one starts a new file.
    if (file_ && written_ >= limit_) {
        std::fclose(file_);
        file_ = Start(path_);
        written_ = 0;
    }
    // After a failed restart the handle stays null and later lines are dropped.
    if (!file_) return;
    std::fwrite(line.data(), 1, line.size(), file_);
    written_ += line.size();
    if (line.empty() || line.back() != '\n') {
        std::fputc('\n', file_);
        ++written_;
    }
    std::fflush(file_);
}

}  // namespace engine
