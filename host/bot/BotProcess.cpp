#include "host/bot/BotProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

extern char** environ;

namespace bot_host {
namespace {

// Lines of several bots (threads of an arena) reach our standard error whole.
std::mutex& ErrorMutex() {
    static std::mutex mutex;
    return mutex;
}

// Whole milliseconds to wait for the deadline, rounded up: a wait never ends
// before it. -1: the deadline has passed.
int Remaining(BotProcess::Clock::time_point deadline) {
    const auto left = deadline - BotProcess::Clock::now();
    if (left <= BotProcess::Clock::duration::zero()) return -1;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<long long>(ms, 60'000));
}

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

std::optional<std::vector<std::string>> SplitCommand(std::string_view text, std::string* error) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos) {
                if (error) *error = "unclosed ' in the bot's command";
                return std::nullopt;
            }
            word.append(text.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (; j < text.size() && text[j] != '"'; ++j) {
                if (text[j] == '\\' && j + 1 < text.size() && (text[j + 1] == '"' || text[j + 1] == '\\')) ++j;
                word.push_back(text[j]);
            }
            if (j >= text.size()) {
                if (error) *error = "unclosed \" in the bot's command";
                return std::nullopt;
            }
            i = j;
        } else if (c == '\\' && i + 1 < text.size()) {
            word.push_back(text[++i]);
        } else {
            word.push_back(c);
        }
    }
    if (inWord) words.push_back(std::move(word));
    if (words.empty() || words[0].empty()) {
        if (error) *error = "the bot's command is empty";
        return std::nullopt;
    }
    return words;
}

std::unique_ptr<BotProcess> BotProcess::Start(const std::vector<std::string>& argv, std::string name,
                                              std::string* error) {
    if (argv.empty()) {
        if (error) *error = "no program";
        return nullptr;
    }
    // A bot that has gone must show as a failed write, not end this process.
    static std::once_flag ignorePipe;
    std::call_once(ignorePipe, [] { ::signal(SIGPIPE, SIG_IGN); });

    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0) {
        if (error) *error = std::strerror(errno);
        return nullptr;
    }
    if (::pipe2(out, O_CLOEXEC) != 0) {
        if (error) *error = std::strerror(errno);
        ::close(in[0]), ::close(in[1]);
        return nullptr;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        if (error) *error = std::strerror(errno);
        ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Nothing else of ours (the save store, the log, a window) is left open to the bot.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, pipe;
    sigemptyset(&none);
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipe);  // the bot gets SIGPIPE as usual
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]), ::close(out[1]), ::close(err[1]);
    if (spawned != 0) {
        if (error) *error = "cannot start '" + argv[0] + "': " + std::strerror(spawned);
        ::close(in[1]), ::close(out[0]), ::close(err[0]);
        return nullptr;
    }
    std::unique_ptr<BotProcess> process(new BotProcess);
    process->pid_ = pid;
    process->in_ = in[1];
    process->out_ = out[0];
    process->err_ = err[0];
    process->name_ = std::move(name);
    for (int fd : {process->in_, process->out_, process->err_}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return process;
}

BotProcess::~BotProcess() { Stop(); }

void BotProcess::Send(std::string_view line) {
    if (in_ < 0) return;
    unwritten_.append(line);
    unwritten_.push_back('\n');
    Flush();
    if (unwritten_.size() > kMaxUnreadBytes) {
        ended_ = "stopped: it did not read its input";
        Stop();
    }
}

void BotProcess::Flush() {
    while (in_ >= 0 && !unwritten_.empty()) {
        const ssize_t n = ::write(in_, unwritten_.data(), unwritten_.size());
        if (n > 0) {
            unwritten_.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno != EAGAIN) {
                // Its input is closed: nothing more reaches it.
                CloseFd(in_);
                unwritten_.clear();
            }
            return;
        }
    }
}

void BotProcess::PassErrorLine(std::string_view line) {
    std::string clean;
    for (char c : line.substr(0, kMaxErrorLineBytes)) {
        const unsigned char u = static_cast<unsigned char>(c);
        clean.push_back(u < 0x20 && c != '\t' ? '?' : u == 0x7f ? '?' : c);
    }
    if (line.size() > kMaxErrorLineBytes) clean += " [cut]";
    std::lock_guard<std::mutex> lock(ErrorMutex());
    std::fprintf(stderr, "[%s] %s\n", name_.c_str(), clean.c_str());
}

void BotProcess::ReadError() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(err_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0 || errno != EAGAIN) {
                if (!errorLine_.empty()) PassErrorLine(errorLine_);
                errorLine_.clear();
                CloseFd(err_);
            }
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                PassErrorLine(errorLine_);
                errorLine_.clear();
            } else if (errorLine_.size() <= kMaxErrorLineBytes) {
                errorLine_.push_back(buffer[i]);
            }
        }
    }
}

void BotProcess::Pump(int timeoutMs) {
    pollfd fds[3];
    int count = 0;
    const int outIndex = out_ >= 0 ? count : -1;
    if (out_ >= 0) fds[count++] = {out_, POLLIN, 0};
    const int errIndex = err_ >= 0 ? count : -1;
    if (err_ >= 0) fds[count++] = {err_, POLLIN, 0};
    const int inIndex = in_ >= 0 && !unwritten_.empty() ? count : -1;
    if (inIndex >= 0) fds[count++] = {in_, POLLOUT, 0};
    if (count == 0) return;
    if (::poll(fds, static_cast<nfds_t>(count), timeoutMs) <= 0) return;
    if (errIndex >= 0 && fds[errIndex].revents) ReadError();
    if (inIndex >= 0 && fds[inIndex].revents) {
        if (fds[inIndex].revents & (POLLERR | POLLHUP)) {
            CloseFd(in_);
            unwritten_.clear();
        } else {
            Flush();
        }
    }
    if (outIndex < 0 || !fds[outIndex].revents) return;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        if (n <= 0) {
            CloseFd(out_);
            return;
        }
        lines_.append(buffer, static_cast<std::size_t>(n));
        // An endless line never fills our memory: its first bytes are kept.
        if (lines_.find('\n') != std::string::npos || lines_.size() > 2 * kMaxLineBytes) return;
    }
}

BotProcess::Read BotProcess::ReadLine(Clock::time_point deadline, std::string* line) {
    for (;;) {
        const std::size_t newline = lines_.find('\n');
        if (droppingLine_) {
            if (newline == std::string::npos) {
                lines_.clear();
            } else {
                lines_.erase(0, newline + 1);
                droppingLine_ = false;
                continue;
            }
        } else if (newline != std::string::npos && newline <= kMaxLineBytes) {
            line->assign(lines_, 0, newline);
            lines_.erase(0, newline + 1);
            return Read::Line;
        } else if (lines_.size() > kMaxLineBytes) {
            line->assign(lines_, 0, kMaxLineBytes + 1);
            if (newline != std::string::npos) {
                lines_.erase(0, newline + 1);
            } else {
                lines_.clear();
                droppingLine_ = true;
            }
            return Read::Line;
        }
        if (out_ < 0) {
            // A bot that closed its output is most often leaving: its exit
            // status says more than the closed pipe.
            for (int i = 0; i < 20 && !reaped_; ++i) {
                Reap(false);
                if (!reaped_) ::usleep(5000);
            }
            if (ended_.empty()) ended_ = "closed its output";
            return Read::Closed;
        }
        const int wait = Remaining(deadline);
        if (wait < 0) {
            // Whatever has come in is read before the answer is given up.
            Pump(0);
            if (lines_.find('\n') == std::string::npos && lines_.size() <= kMaxLineBytes && out_ >= 0)
                return Read::Timeout;
            continue;
        }
        Pump(wait);
    }
}

void BotProcess::Reap(bool wait) {
    if (pid_ < 0 || reaped_) return;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
    if (done != pid_) return;
    reaped_ = true;
    if (!ended_.empty()) return;
    if (WIFEXITED(status)) ended_ = "exited with status " + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) ended_ = "killed by signal " + std::to_string(WTERMSIG(status));
}

void BotProcess::Stop() {
    if (pid_ < 0) return;
    CloseFd(in_);
    unwritten_.clear();
    // A moment to leave on its own once its input has ended, its output
    // still drained so that it is not stuck writing.
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    while (!reaped_ && Clock::now() < until) {
        Reap(false);
        if (reaped_) break;
        if (out_ >= 0 || err_ >= 0) {
            Pump(10);
            lines_.clear();
        } else {
            ::usleep(5000);
        }
    }
    if (!reaped_) {
        // Its group, with whatever it started, while the group's number is
        // still held by it (never once it has been reaped).
        ::killpg(pid_, SIGKILL);
        Reap(true);
    }
    if (err_ >= 0) ReadError();
    CloseAll();
    if (ended_.empty()) ended_ = "stopped";
    pid_ = -1;
}

void BotProcess::CloseAll() {
    CloseFd(in_);
    CloseFd(out_);
    CloseFd(err_);
}

}  // namespace bot_host
