// xuezhan-cli simulate: whole hands played by four computer seats, with the
// hand's invariants checked after every step; prints one JSON summary.
#include <charconv>
#include <optional>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Robot/RobotLevels.h"
#include "engine/base/Log.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Simulate.h"

namespace {

// Levels, ranges and defaults are written out by hand here, while the parser takes them from
// kHighestAILevel, its own checks and simulate::Options. A change on either side has to be carried
// to the other.
constexpr const char* kUsage =
    "usage: xuezhan-cli simulate --hands N [--seed S] [--ai L | --ai L0,L1,L2,L3] [--missing-suit]\n"
    "                            [--three-fan] [--no-self-draw-base] [--contract] [--feature P/Q] [--threads T]\n"
    "  --hands N            hands to play (1 or more)\n"
    "  --seed S             run seed (default 1); hand k plays with a seed derived from S and k\n"
    "  --ai L | L0,L1,L2,L3 AI level of every seat, or of seats 0 to 3 (0 to 6, default 4; 5 decides\n"
    "                       on its own seat's view only, 6 plays its choices out on that view)\n"
    "  --missing-suit       every seat declares a missing suit\n"
    "  --three-fan          a win needs at least 3 fan\n"
    "  --no-self-draw-base  a self-drawn win does not add the base to each payment\n"
    "  --contract           a kong on a discard is paid by its discarder only\n"
    "  --feature P/Q        chance P/Q of a feature deal for seat 0 (default 0/1)\n"
    "  --threads T          worker threads (default 1; 0 uses every core)\n"
    "  --print-replay K     print a replay file of hand K (0 to N-1) of this run instead, for xuezhan-cli replay\n"
    "Exit status: 0 no violation, 1 a violation (reports on standard error), 2 bad arguments.";

// The whole text must be one number within low to high. An empty text, "12x", a leading plus or
// space, a minus sign for an unsigned type and a value too large for T are all refused, and *value
// is then left as it was.
template <typename T>
bool ParseNumber(std::string_view text, T* value, T low, T high) {
    T parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

// Returns the exit status for bad arguments, so that a caller can report and leave in one
// statement.
int Bad(const std::string& message) {
    std::fprintf(stderr, "xuezhan-cli simulate: %s (xuezhan-cli simulate --help)\n", message.c_str());
    return 2;
}

}  // namespace

int RunSimulate(int argc, char** argv) {
    simulate::Options options;
    bool haveHands = false;
    std::optional<std::uint64_t> replayOf;
    // Starts at 0, so argv must begin with the first option, not with the program or command name.
    // A repeated option overrides the earlier one.
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moves i on to the option's value, which the loop then does not read as an option. It
        // takes whatever comes next: in "--hands --seed" the value is "--seed", which the number
        // check refuses.
        auto value = [&](std::string_view* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string_view text;
        // Leaves at once, so --hands is not required here, but a bad argument before it has
        // already ended the command with status 2.
        if (arg == "--help" || arg == "-h") {
            std::puts(kUsage);
            return 0;
        } else if (arg == "--hands") {
            // The upper limit also keeps the hand counter in Run, which starts at 0 here, far from
            // wrapping.
            if (!value(&text) || !ParseNumber<std::uint64_t>(text, &options.hands, 1, 1'000'000'000'000ull))
                return Bad("--hands needs a number of hands, 1 or more");
            haveHands = true;
        } else if (arg == "--seed") {
            if (!value(&text) || !ParseNumber<std::uint64_t>(text, &options.seed, 0, UINT64_MAX))
                return Bad("--seed needs a non-negative integer");
        } else if (arg == "--ai") {
            if (!value(&text)) return Bad("--ai needs a level or four levels L0,L1,L2,L3");
            std::vector<std::string_view> parts;
            size_t start = 0;
            // Empty parts are kept so that they fail later: "4," gives two parts and is refused by
            // the count, while "1,2,,4" gives four and is refused when its third is parsed.
            for (;;) {
                const size_t comma = text.find(',', start);
                parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
                if (comma == std::string_view::npos) break;
                start = comma + 1;
            }
            if (parts.size() != 1 && parts.size() != 4) return Bad("--ai needs one level or four levels L0,L1,L2,L3");
            for (size_t s = 0; s < 4; ++s) {
                unsigned level = 0;
                // A single level is used for all four seats. The range check also comes before the
                // narrowing to 8 bits below.
                if (!ParseNumber<unsigned>(parts[parts.size() == 1 ? 0 : s], &level, 0, kHighestAILevel))
                    return Bad("--ai levels are the robots' levels 0 to " + std::to_string(kHighestAILevel) + ", got '" +
                               std::string(text) + "'");
                options.ai[s] = static_cast<std::uint8_t>(level);
            }
        } else if (arg == "--missing-suit") {
            options.missingSuit = true;
        } else if (arg == "--three-fan") {
            options.threeFan = true;
        } else if (arg == "--no-self-draw-base") {
            options.selfDrawAddsBase = false;
        } else if (arg == "--contract") {
            options.contract = true;
        } else if (arg == "--feature") {
            // A missing value and a value without a slash end in the same message. "1/4" sets 1
            // and 4, "3/2" fails because P exceeds Q, and "1/2/3" fails because "2/3" is not a
            // number.
            const size_t slash = value(&text) ? text.find('/') : std::string_view::npos;
            if (slash == std::string_view::npos ||
                !ParseNumber<int>(text.substr(0, slash), &options.featureP, 0, 1'000'000) ||
                !ParseNumber<int>(text.substr(slash + 1), &options.featureQ, 1, 1'000'000) ||
                options.featureP > options.featureQ)
                return Bad("--feature needs a chance P/Q with 0 <= P <= Q and Q >= 1");
        } else if (arg == "--threads") {
            if (!value(&text) || !ParseNumber<unsigned>(text, &options.threads, 0, 4096))
                return Bad("--threads needs a number of threads (0 uses every core)");
        } else if (arg == "--print-replay") {
            std::uint64_t hand = 0;
            if (!value(&text) || !ParseNumber<std::uint64_t>(text, &hand, 0, UINT64_MAX))
                return Bad("--print-replay needs a hand number");
            replayOf = hand;
        } else {
            return Bad("unknown argument '" + std::string(arg) + "'");
        }
    }
    if (!haveHands) return Bad("--hands N is required");
    // Checked after the loop because --hands may follow --print-replay. Hand numbers start at 0,
    // so with --hands 10 the last one is 9.
    if (replayOf && *replayOf >= options.hands) return Bad("--print-replay needs a hand number below --hands");

    // Comes before both branches, as printing a replay also runs the engine to deal the hand.
    engine::SetLogToStandardError(false);
    // The hand is only dealt, not played, so no violation can be found and the status is 0.
    if (replayOf) {
        std::printf("%s\n", simulate::HandReplay(options, *replayOf).dump().c_str());
        return 0;
    }

    // Standard error is for violation reports only.
    std::vector<std::string> reports;
    const simulate::Summary summary = simulate::Run(options, &reports);
    for (const std::string& report : reports) std::fprintf(stderr, "violation: %s\n", report.c_str());
    // Both numbers count hands, as a hand has at most one report: 25 failing hands with 20 reports
    // kept leave 5. The test also keeps the unsigned subtraction from wrapping.
    if (summary.tally.invariantViolations > reports.size())
        std::fprintf(stderr, "(%llu more hands with violations not shown)\n",
                     static_cast<unsigned long long>(summary.tally.invariantViolations - reports.size()));
    std::printf("%s\n", simulate::ToJson(options, summary).dump(2).c_str());
    // The status follows the full count, not the reports kept, and the summary is printed in
    // either case.
    return summary.tally.invariantViolations ? 1 : 0;
}
