// An outside bot's process: a child started without a shell, spoken to in
// lines on its standard input and output, its standard error passed through
// to ours with the seat's name in front of every line.
//
// Everything a bot sends is untrusted: its lines are bounded (a longer line is
// handed on cut to kMaxLineBytes + 1 bytes, so that the reader refuses it, and
// the rest of it is dropped), its standard error is cut and cleaned of control
// characters before it reaches a terminal, and a bot that stops reading its
// input is stopped rather than let our writes block. No call waits past the
// deadline it is given.
//
// The bot gets only its three standard streams of our open files.
// The process runs in its own process group; Stop (and the destructor) closes
// its input, gives it a moment to leave and then kills that group.
//
// POSIX only (posix_spawn, poll). Called by BotSeat; used by xuezhan-cli arena
// and by the desktop game's --bot.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bot_host {

// The longest line read from a bot (without its newline).
constexpr std::size_t kMaxLineBytes = 4096;
// Standard error lines are passed on cut to this length.
constexpr std::size_t kMaxErrorLineBytes = 1000;
// Lines written to a bot that has not read them yet; past this it is stopped.
constexpr std::size_t kMaxUnreadBytes = 4 << 20;

// Splits a bot's command into its program and arguments, with no shell: words
// are separated by spaces or tabs; '...' keeps its content as it is; "..."
// keeps its content except that \" and \\ stand for " and \; outside quotes a
// backslash keeps the next character as it is. Nothing else is special: no
// variables, no globbing, no redirection, no ~. The program is looked up on
// PATH unless it names a path. Nullopt with *error set for an empty command or
// an unclosed quote.
std::optional<std::vector<std::string>> SplitCommand(std::string_view text, std::string* error);

class BotProcess {
public:
    using Clock = std::chrono::steady_clock;

    // Starts argv[0] with the arguments; `name` goes in front of its standard
    // error lines ("[seat 2] ..."). Nullptr with *error set when it cannot start.
    static std::unique_ptr<BotProcess> Start(const std::vector<std::string>& argv, std::string name,
                                             std::string* error);
    ~BotProcess();
    BotProcess(const BotProcess&) = delete;
    BotProcess& operator=(const BotProcess&) = delete;

    // Queues one line (a newline is added) and writes what the pipe takes now.
    void Send(std::string_view line);

    enum class Read { Line, Timeout, Closed };
    // The next line of the bot's output, waiting until `deadline` at most;
    // Closed once the bot has closed its output, exited or been stopped.
    Read ReadLine(Clock::time_point deadline, std::string* line);

    // Whether the bot can still be spoken to.
    bool Open() const { return out_ >= 0; }
    // How the bot ended ("exited with status 3", "killed by signal 9",
    // "stopped: it did not read its input"), or "" while it runs.
    const std::string& Ended() const { return ended_; }
    // Closes its input, waits for it a short moment, kills its process group.
    void Stop();

private:
    BotProcess() = default;
    void Pump(int timeoutMs);
    void ReadError();
    void PassErrorLine(std::string_view line);
    void Flush();
    void Reap(bool wait);
    void CloseAll();

    pid_t pid_ = -1;
    bool reaped_ = false;
    int in_ = -1;   // the bot's standard input (our writing end)
    int out_ = -1;  // its standard output
    int err_ = -1;  // its standard error
    std::string name_;
    std::string unwritten_;
    std::string lines_;          // output not yet handed on as lines
    bool droppingLine_ = false;  // the rest of an over-long line is being dropped
    std::string errorLine_;
    std::string ended_;
};

}  // namespace bot_host
