/*
 * Takes a non-blocking flock on a file in the folder and hands the open descriptor to the returned
 * object, or reads the holder's pid for the refusal message.
 */
#include "engine/settings/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

std::unique_ptr<FolderLock> FolderLock::TryLock(const std::string& folder, std::string* problem, bool* held) {
    if (held) *held = false;
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    // No O_TRUNC, which would wipe the holder's pid before the lock is tried; O_CLOEXEC keeps an
    // exec'd child from holding the lock on.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (problem) *problem = "cannot make " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before later calls can overwrite errno.
        const int error = errno;
        if (error == EWOULDBLOCK) {
            if (held) *held = true;
            char text[32] = {};
            const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            std::string pid = n > 0 ? std::string(text, size_t(n)) : "";
            while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
            // The holder locks before it writes, so the file may still be empty: "1234\n" names
            // process 1234, "" names none.
            const bool number = !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
            if (problem) *problem = number ? "held by process " + pid : "held by another process";
        } else if (problem) {
            *problem = "cannot lock " + path + ": " + std::strerror(error);
        }
        ::close(fd);
        return nullptr;
    }
    // Who holds it, for the message of the next one to ask.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Without truncating, "99\n" over "12345\n" would leave "99\n45\n".
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
        // The lock holds all the same; only the name of the holder is missing.
    }
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() {
    // Closing releases the lock; the file stays for the next run.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
