// xuezhan-cli merge: the summaries of the shards of one simulate or arena run
// (run with --shard K/N, on one machine or many) merged into the summary of
// the run over all their hands.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/JsonDepth.h"
#include "engine/base/Utf8.h"
#include "tools/cli/Commands.h"
#include "tools/cli/RunSummary.h"

namespace {

constexpr const char* kUsage =
    "usage: xuezhan-cli merge [--no-timing] FILE...\n"
    "  FILE         the JSON summary of a shard of one run (xuezhan-cli simulate or arena --shard K/N),\n"
    "               or of a merge of some of its shards\n"
    "  --no-timing  leave the times out of the summary\n"
    "Prints the summary of the run over the hands of all FILEs: with every shard there, exactly what the\n"
    "run on one machine prints (its times aside). Exit status: 0 merged, 2 bad arguments or summaries\n"
    "that are not shards of one run.";

// A summary is a few kilobytes; a file far larger than that is not one.
constexpr std::streamsize kMaxSummaryBytes = 16 << 20;

// Returns the exit status for bad arguments or summaries, so a caller can report and leave in one
// return statement.
int Bad(const std::string& message) {
    std::fprintf(stderr, "xuezhan-cli merge: %s\n", message.c_str());
    return 2;
}

}  // namespace

// Reads and checks each file in the order given and stops at the first that fails; stdout gets the
// summary only after the merge has succeeded.
int RunMerge(int argc, char** argv) {
    bool timing = true;
    std::vector<std::string> names;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::puts(kUsage);
            return 0;
        } else if (arg == "--no-timing") {
            timing = false;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone dash does not come here: it is one character long and is taken as a file
            // name.
            return Bad("unknown argument " + engine::QuoteForLine(arg) + " (xuezhan-cli merge --help)");
        } else {
            names.emplace_back(arg);
        }
    }
    if (names.empty()) return Bad("no summaries given (xuezhan-cli merge --help)");
    std::vector<run_summary::Json> parts;
    for (const std::string& name : names) {
        std::ifstream in(name, std::ios::binary);
        if (!in) return Bad("cannot read " + name);
        // Room for one byte more than the limit: reading 16777217 bytes shows that a file is over
        // the 16777216 allowed without reading the rest of it.
        std::string text(static_cast<std::size_t>(kMaxSummaryBytes) + 1, '\0');
        in.read(text.data(), kMaxSummaryBytes + 1);
        // A file shorter than the buffer ends the read early, so gcount, not the stream's state,
        // tells how much was read; an empty file leaves an empty text, which fails to parse below.
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (static_cast<std::streamsize>(text.size()) > kMaxSummaryBytes) return Bad(name + " is too large for a summary");
        if (engine::JsonDepth(text, 16) > 8) return Bad(name + " nests deeper than a summary");
        run_summary::Json part = run_summary::Json::parse(text, nullptr, false);
        if (part.is_discarded()) return Bad(name + " is not JSON");
        parts.push_back(std::move(part));
    }
    std::string error;
    const std::optional<run_summary::Json> merged = run_summary::Merge(parts, names, timing, &error);
    if (!merged) return Bad(error);
    std::printf("%s\n", merged->dump(2).c_str());
    return 0;
}
