// xuezhan-cli replay FILE: plays a scripted hand through the real command
// protocol and prints the state after every step, one JSON object a line.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "tools/cli/Commands.h"
#include "tools/cli/ReplayRobots.h"

// Here argv[0] is the first argument after "replay", not a program name. Status 2 covers wrong
// usage, an unreadable file and a refused scenario; once the scenario is accepted the status is 0,
// even if the engine refuses some of its commands.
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
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(argv[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "xuezhan-cli replay: cannot read %s\n", argv[0]);
        return 2;
    }
    std::stringstream text;
    // Reads the whole file at once, since the nesting check and the parse both need the full text.
    text << in.rdbuf();
    std::string error;
    auto scenario = replay::ParseScenario(text.str(), &error);
    if (!scenario) {
        std::fprintf(stderr, "xuezhan-cli replay: %s: %s\n", argv[0], error.c_str());
        return 2;
    }
    // The rules engine's log lines are part of each printed step.
    engine::SetLogToStandardError(false);
    CGameLogical logic;
    // A dump without an indent contains no line breaks, as those inside strings are escaped, so
    // each step stays on one line and can be read line by line. Errors go to stderr and do not mix
    // with it.
    replay::PlayWithRobots(*scenario, logic, [](const replay::Json& line) { std::printf("%s\n", line.dump().c_str()); });
    return 0;
}
