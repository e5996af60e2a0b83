// xuezhan-cli: command-line tools built on the game's own code, for players,
// tests and bug reports.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "tools/cli/Commands.h"

namespace {

// run gets only the arguments after the subcommand's name, and what it returns becomes the exit
// status of the process.
struct Subcommand {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* summary;
};

// Both the usage text and the lookup in main walk this table, so a new entry here is listed and
// reachable at once. The listing keeps the order of the entries.
constexpr Subcommand kSubcommands[] = {
    {"analyse", RunAnalyse, "analyse a hand: win, kind, fan, waiting tiles (xuezhan-cli analyse --help)"},
    {"replay", RunReplay, "play a scripted hand and print the state after every step (xuezhan-cli replay --help)"},
    {"data", RunData, "check the XML data files: levels, achievements, help pages (xuezhan-cli data --help)"},
    {"simulate", RunSimulate, "play whole hands with four computer seats and check them (xuezhan-cli simulate --help)"},
    {"arena", RunArena, "play hands with outside bots and our levels at the seats (xuezhan-cli arena --help)"},
    {"merge", RunMerge, "merge the summaries of shards of one simulate or arena run (xuezhan-cli merge --help)"},
    {"review", RunReview, "the coach's review of a recorded hand, as JSON lines or a page (xuezhan-cli review --help)"},
    {"save", RunSave, "print the save store as JSON, or write values into it (xuezhan-cli save --help)"},
};

// The caller picks the stream: stdout when help was asked for, stderr when no command was given.
void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: xuezhan-cli COMMAND [ARGS]\n\ncommands:\n");
    for (const Subcommand& sub : kSubcommands) std::fprintf(out, "  %-10s %s\n", sub.name, sub.summary);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        PrintUsage(stdout);
        return 0;
    }
    for (const Subcommand& sub : kSubcommands) {
        // The program's name and the subcommand's are dropped: for xuezhan-cli merge a.json
        // b.json, argc is 4 and RunMerge gets 2 arguments, the first of them a.json.
        if (command == sub.name) return sub.run(argc - 2, argv + 2);
    }
    std::fprintf(stderr, "xuezhan-cli: unknown command '%s' (try xuezhan-cli --help)\n", argv[1]);
    return 2;
}
