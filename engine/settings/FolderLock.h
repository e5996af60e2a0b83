// One game per data folder.
//
// A game holds an exclusive lock on the file "xuezhan.lock" in its data
// folder for as long as it runs (flock, so the system drops it with the
// process, also when the process is killed); the file names the process that
// holds it. A second game, or a tool that wants to write the store, asks for
// the same lock without waiting and learns who holds it. Tools that only read
// take no lock at all (SettingsStore::ReadSnapshot). Calls only the system;
// host/desktop's main() and xuezhan-cli save use it.
#pragma once

#include <memory>
#include <string>

namespace engine {

class FolderLock {
public:
    static constexpr const char* kFileName = "xuezhan.lock";

    // The lock on folder, taken without waiting; null when another process
    // holds it or the lock file cannot be made, with why in *problem ("held
    // by process 1234" or the system's reason) and, when it is held,
    // *held = true.
    static std::unique_ptr<FolderLock> TryLock(const std::string& folder, std::string* problem, bool* held);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
