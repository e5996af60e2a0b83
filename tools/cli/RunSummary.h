// The printed summary of a simulate or arena run, of a shard of one, and the
// merge of shards into the summary of the whole run.
//
// A run of H hands split with --shard K/N plays hand numbers
// floor(H(K-1)/N) to floor(HK/N) - 1, each with the seed it has in the whole
// run. A shard's summary carries, besides the usual figures, its hand blocks
// ("shard") and the exact sums behind its means, spreads and percentiles
// ("sums"); merging adds those up and prints the summary from them with the
// same code as one run, so that the merge of every shard of a run prints
// exactly what the run prints (without --no-timing, the times differ, of course).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/cli/Simulate.h"

namespace run_summary {

using Json = nlohmann::ordered_json;

struct Shard {
    std::uint64_t index = 1;  // 1 to count
    std::uint64_t count = 1;
};

// "K/N" with 1 <= K <= N.
std::optional<Shard> ParseShard(std::string_view text);
// The first hand number and the number of hands of shard `shard` of a run of `hands`.
std::pair<std::uint64_t, std::uint64_t> ShardHands(std::uint64_t hands, const Shard& shard);

// What an arena adds per seat: who plays it and how its bot fared.
struct ArenaSeat {
    std::string bot;  // the bot's command; empty for a seat of our levels
    std::uint64_t decisions = 0, late = 0, invalid = 0, gone = 0;
};
using Arena = std::array<ArenaSeat, 4>;

struct Part {
    std::uint64_t runHands = 0;                                    // the whole run's hands
    std::vector<std::pair<std::uint64_t, std::uint64_t>> blocks;  // [first, end) of hand numbers
    bool shard = false;  // print the blocks and the sums (a shard, or a merge of some shards)
};

// The summary as simulate and arena print it (dump(2)). `options` are the
// run's (its seed, levels and rules); without `timing` the times are left out.
Json Print(const simulate::Options& options, const simulate::Summary& summary, const Part& part, bool timing,
           const Arena* arena);

// The summary of the whole run, or of the hands the parts cover, from shard
// summaries of one run; nullopt with *error set when they do not fit together.
std::optional<Json> Merge(const std::vector<Json>& parts, const std::vector<std::string>& names, bool timing,
                          std::string* error);

}  // namespace run_summary
