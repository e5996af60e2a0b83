// The engine's debug log.
//
// Owns the one process-wide debug log: printf-style lines that go to standard
// error and to every attached sink (a log file on the desktop, a capture in
// tests). It calls nothing but the C and C++ runtime, and everything above it
// may write to it. The log is for developers only; nothing in it is shown to
// the player. Lines are delivered exactly as formatted (a line that the caller
// ends with "\n" keeps it); standard error gets one line per call.
#pragma once

#include <cstdarg>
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

// Writes one formatted line to standard error and to the attached sinks.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugLogV(const char* format, va_list args);

// Process-wide sinks get the lines of every thread; thread sinks only the
// lines written on the thread that attached them (a simulation running hands
// on several threads counts each hand's lines on its own).
void AttachLogSink(LogSink* sink);
void DetachLogSink(LogSink* sink);
void AttachThreadLogSink(LogSink* sink);
void DetachThreadLogSink(LogSink* sink);

// Standard error output can be turned off (tests that write thousands of
// lines, tools whose standard error is their own); sinks still get every line.
void SetLogToStandardError(bool enabled);
bool LogToStandardError();
// Whether a line written now on this thread would reach anyone (standard
// error or a sink). DebugLog formats nothing when it would not; callers may
// ask it to skip building costly arguments.
bool DebugLogListened();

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

}  // namespace engine
