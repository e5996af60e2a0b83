// xuezhan-cli replay FILE: plays a scripted hand through the real command
// protocol and prints the state after every step, one JSON object a line.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/base/JsonDepth.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "tools/cli/Commands.h"
#include "tools/cli/ReplayRobots.h"

int RunReplay(int argc, char** argv) {
    if (argc == 1 && (std::string_view(argv[0]) == "--help" || std::string_view(argv[0]) == "-h")) {
        std::puts("usage: xuezhan-cli replay FILE\n"
                  "  FILE: JSON {\"options\": {...}, \"dealer\": 0,\n"
                  "              \"hands\": [four hands, e.g. \"123m456s789p1234p\"; the dealer's 14 tiles, its 14th last],\n"
                  "              \"draws\": \"9m4p\" (the tiles drawn after the deal, in order)\n"
                  "              or \"wall\": [108 codes] or \"seed\": N,\n"
                  "              \"commands\": [[seat, command, byte0, \"label\"], ...] (byte0: a number, a tile or a suit),\n"
                  "              \"robots\": {\"seats\": [1, 2, 3], \"ai\": [4, 4, 4]}}");
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "xuezhan-cli replay: give exactly one scenario FILE (xuezhan-cli replay --help)\n");
        return 2;
    }
    // A scenario of a long hand with a label on every step is a few MB at most.
    constexpr std::size_t kLargestScenario = 64u << 20;
    std::string text, error;
    if (!engine::ReadInputFile(argv[0], kLargestScenario, &text, &error)) {
        std::fprintf(stderr, "xuezhan-cli replay: %s\n", error.c_str());
        return 2;
    }
    auto scenario = replay::ParseScenario(text, &error);
    if (!scenario) {
        std::fprintf(stderr, "xuezhan-cli replay: %s: %s\n", engine::QuoteForLine(argv[0]).c_str(), error.c_str());
        return 2;
    }
    // The rules engine's log lines are part of each printed step.
    engine::SetLogToStandardError(false);
    CGameLogical logic;
    replay::PlayWithRobots(*scenario, logic, [](const replay::Json& line) { std::printf("%s\n", line.dump().c_str()); });
    return 0;
}
