// The options of the commands that play hands (simulate, arena): numbers read
// strictly, the run's size, seed, threads and shard, and the rule options.
// Each command reads its own options first and hands every other argument to
// ParseRunOption, so that both take the same words with the same checks and
// the same messages.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/Robot/RobotLevels.h"
#include "engine/base/Utf8.h"
#include "tools/cli/RunSummary.h"
#include "tools/cli/Simulate.h"

namespace run_options {

// A whole number in [low, high], every character of text read (no sign, no
// space, no trailing text).
template <typename T>
bool ParseNumber(std::string_view text, T* value, T low, T high) {
    T parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

// An AI level the robots have.
inline bool ParseAILevel(std::string_view text, std::uint8_t* level) {
    unsigned parsed = 0;
    if (!ParseNumber<unsigned>(text, &parsed, 0, static_cast<unsigned>(kHighestAILevel))) return false;
    *level = static_cast<std::uint8_t>(parsed);
    return true;
}

inline std::string AILevelWanted() { return "a robot level 0 to " + std::to_string(kHighestAILevel); }

// What the run options of one command line set besides simulate::Options.
struct RunExtras {
    bool haveHands = false;
    std::optional<run_summary::Shard> shard;
    bool timing = true;
};

enum class Parsed { NotARunOption, Taken, Bad };

// Reads arg (and its value from next(), which answers false when the command
// line has ended) when it is a run option; on Bad, *error says why in one line.
template <typename NextValue>
Parsed ParseRunOption(std::string_view arg, NextValue&& next, simulate::Options& options, RunExtras& extras,
                      std::string* error) {
    std::string_view text;
    auto bad = [error](std::string why) {
        *error = std::move(why);
        return Parsed::Bad;
    };
    if (arg == "--hands") {
        if (!next(&text) || !ParseNumber<std::uint64_t>(text, &options.hands, 1, 1'000'000'000'000ull))
            return bad("--hands needs a number of hands, 1 or more");
        extras.haveHands = true;
    } else if (arg == "--seed") {
        if (!next(&text) || !ParseNumber<std::uint64_t>(text, &options.seed, 0, UINT64_MAX))
            return bad("--seed needs a non-negative integer");
    } else if (arg == "--threads") {
        if (!next(&text) || !ParseNumber<unsigned>(text, &options.threads, 0, 4096))
            return bad("--threads needs a number of threads (0 uses every core)");
    } else if (arg == "--shard") {
        if (!next(&text) || !(extras.shard = run_summary::ParseShard(text)))
            return bad("--shard needs K/N with 1 <= K <= N");
    } else if (arg == "--no-timing") {
        extras.timing = false;
    } else if (arg == "--missing-suit") {
        options.missingSuit = true;
    } else if (arg == "--three-fan") {
        options.threeFan = true;
    } else if (arg == "--no-self-draw-base") {
        options.selfDrawAddsBase = false;
    } else if (arg == "--contract") {
        options.contract = true;
    } else if (arg == "--feature") {
        const std::size_t slash = next(&text) ? text.find('/') : std::string_view::npos;
        if (slash == std::string_view::npos ||
            !ParseNumber<int>(text.substr(0, slash), &options.featureP, 0, 1'000'000) ||
            !ParseNumber<int>(text.substr(slash + 1), &options.featureQ, 1, 1'000'000) ||
            options.featureP > options.featureQ)
            return bad("--feature needs a chance P/Q with 0 <= P <= Q and Q >= 1");
    } else {
        return Parsed::NotARunOption;
    }
    return Parsed::Taken;
}

inline std::string UnknownArgument(std::string_view arg) { return "unknown argument " + engine::QuoteForLine(arg); }

}  // namespace run_options
