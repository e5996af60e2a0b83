#include "engine/base/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogSink*> sinks;
};

LogState& State() {
    static LogState state;
    return state;
}

std::atomic<bool> g_toStandardError{true};
std::atomic<int> g_processSinks{0};
thread_local std::vector<LogSink*> t_threadSinks;

}  // namespace

bool DebugLogListened() {
    return g_toStandardError.load(std::memory_order_relaxed) || !t_threadSinks.empty() ||
           g_processSinks.load(std::memory_order_relaxed) != 0;
}

void DebugLogV(const char* format, va_list args) {
    // A line nobody reads is not formatted.
    if (!DebugLogListened()) return;
    char stackBuffer[1024];
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
    va_end(copy);
    if (length < 0) return;

    std::string line;
    if (static_cast<size_t>(length) < sizeof stackBuffer) {
        line.assign(stackBuffer, static_cast<size_t>(length));
    } else {
        line.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(length));
    }

    if (g_toStandardError.load(std::memory_order_relaxed)) {
        bool endsWithNewline = !line.empty() && line.back() == '\n';
        std::fprintf(stderr, endsWithNewline ? "%s" : "%s\n", line.c_str());
    }
    for (LogSink* sink : t_threadSinks) sink->Write(line);
    if (g_processSinks.load(std::memory_order_relaxed) == 0) return;
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (LogSink* sink : state.sinks) sink->Write(line);
}

void DebugLog(const char* format, ...) {
    if (!DebugLogListened()) return;
    va_list args;
    va_start(args, format);
    DebugLogV(format, args);
    va_end(args);
}

void AttachLogSink(LogSink* sink) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (std::find(state.sinks.begin(), state.sinks.end(), sink) == state.sinks.end()) {
        state.sinks.push_back(sink);
        g_processSinks.store(static_cast<int>(state.sinks.size()));
    }
}

void DetachLogSink(LogSink* sink) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.sinks.erase(std::remove(state.sinks.begin(), state.sinks.end(), sink), state.sinks.end());
    g_processSinks.store(static_cast<int>(state.sinks.size()));
}

void AttachThreadLogSink(LogSink* sink) {
    if (std::find(t_threadSinks.begin(), t_threadSinks.end(), sink) == t_threadSinks.end())
        t_threadSinks.push_back(sink);
}

void DetachThreadLogSink(LogSink* sink) {
    t_threadSinks.erase(std::remove(t_threadSinks.begin(), t_threadSinks.end(), sink), t_threadSinks.end());
}

void SetLogToStandardError(bool enabled) { g_toStandardError.store(enabled); }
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
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace engine
