// The engine's debug log.
//
// Owns the one process-wide debug log: printf-style lines that go to every
// attached sink (a log file on the desktop, a capture in tests) and, when
// turned on, to standard error. It calls nothing but the C and C++ runtime,
// and everything above it may write to it. The log is for developers only;
// nothing in it is shown to the player. Lines are delivered exactly as
// formatted (a line that the caller ends with "\n" keeps it); standard error
// and log files get one line per call.
//
// Nobody listening costs almost nothing: `LogEnabled()` is one relaxed atomic
// load and a thread-local read, and `DebugLog` asks it before formatting.
// Callers that build expensive arguments ask it themselves, or use
// XUEZHAN_DEBUG_LOG, which evaluates its arguments only when someone listens.
//
// A real problem that the user must see (no assets, a bad option) is not a
// debug line: `ReportProblem` writes it as one plain line on standard error,
// whatever the log's settings, and to the log as well.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Receives every line written to the debug log while it is attached.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(std::string_view line) = 0;
};

namespace detail {
// Process-wide sinks, plus one while standard error is on.
inline std::atomic<int> logListeners{0};
// Sinks attached by the current thread.
inline thread_local int threadLogListeners = 0;
// Open LogMute scopes of the current thread.
inline thread_local int threadLogMutes = 0;
}  // namespace detail

// Whether any line written now would reach a sink or standard error.
inline bool LogEnabled() {
    if (detail::threadLogMutes != 0) return false;
    return detail::logListeners.load(std::memory_order_relaxed) != 0 || detail::threadLogListeners != 0;
}

// While one lives, nothing the current thread writes reaches any sink: for
// work that replays many imagined hands (a robot's play-outs), whose lines
// would bury the real ones.
class LogMute {
public:
    LogMute() { ++detail::threadLogMutes; }
    ~LogMute() { --detail::threadLogMutes; }
    LogMute(const LogMute&) = delete;
    LogMute& operator=(const LogMute&) = delete;
};

// Writes one formatted line to the attached sinks (and standard error when on).
// Does no formatting at all when nobody listens.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugLogV(const char* format, va_list args);

// Process-wide sinks get the lines of every thread; thread sinks only the
// lines written on the thread that attached them (a simulation running hands
// on several threads counts each hand's lines on its own).
void AttachLogSink(LogSink* sink);
void DetachLogSink(LogSink* sink);
void AttachThreadLogSink(LogSink* sink);
void DetachThreadLogSink(LogSink* sink);

// Standard error output of the debug log, off by default (the desktop game
// turns it on for --verbose; command-line tools keep standard error for their
// own messages). Sinks get every line either way.
void SetLogToStandardError(bool enabled);
bool LogToStandardError();

// One plain line on standard error, always, and the same line in the log.
void ReportProblem(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A sink that keeps every line written while it lives; for tests and tools.
class LogCapture : public LogSink {
public:
    enum class Scope { Process, Thread };
    explicit LogCapture(Scope scope = Scope::Process);
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(std::string_view line) override;
    std::vector<std::string> Lines() const;
    bool Contains(std::string_view line) const;
    void Clear();

private:
    Scope scope_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A log file that keeps one previous run: opening PATH renames an existing
// PATH to PATH.1 (replacing an older PATH.1), so at most two files exist.
// A run that writes more than the limit starts PATH afresh the same way, so
// the two files never hold much more than twice the limit. Every line is
// written at once (a crash loses nothing). Attached to the process while it
// lives.
class LogFile : public LogSink {
public:
    static constexpr std::size_t kDefaultLimit = 8u << 20;
    // Null when the file cannot be created (the reason is in `error`).
    static std::unique_ptr<LogFile> Open(const std::string& path, std::string* error = nullptr,
                                         std::size_t limit = kDefaultLimit);
    ~LogFile() override;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void Write(std::string_view line) override;
    const std::string& Path() const { return path_; }

private:
    LogFile(std::FILE* file, std::string path, std::size_t limit);
    static std::FILE* Start(const std::string& path);
    std::FILE* file_;
    std::string path_;
    std::size_t limit_;
    std::size_t written_ = 0;
    std::mutex mutex_;
};

}  // namespace engine

// Logs only when someone listens; the arguments are not evaluated otherwise.
#define XUEZHAN_DEBUG_LOG(...)                                        \
    do {                                                              \
        if (::engine::LogEnabled()) ::engine::DebugLog(__VA_ARGS__);  \
    } while (0)
