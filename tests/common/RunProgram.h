// Runs a command-line program of the build for a test and collects its exit
// status, standard output and standard error.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_cli {

struct Result {
    int status;
    std::string out;
    std::string err;
};

// `program` and `args` are put on one shell line: tests pass only their own
// fixed arguments and paths.
inline Result RunProgram(const std::string& program, const std::string& args) {
    char errPath[] = "/tmp/xuezhan-test-stderr-XXXXXX";
    const int fd = mkstemp(errPath);
    if (fd >= 0) close(fd);
    const std::string command = program + " " + args + " 2>" + errPath;
    Result result{};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "", "popen failed"};
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errPath);
    std::stringstream text;
    text << err.rdbuf();
    result.err = text.str();
    std::remove(errPath);
    return result;
}

}  // namespace testing_cli
