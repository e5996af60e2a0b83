/*
 * Turns the counts of a run into its printed JSON, and reads such JSON back to join several shards
 * into one summary. Print adds the arena figures, drops the times and appends the blocks and exact
 * sums as asked. Merge goes the other way: it checks that the parts belong together, rebuilds a
 * tally from each, adds them up and ends by calling Print. Sums, Decorate and Print therefore fix
 * the key names that Merge reads, and a key changed on one side must change on the other.
 */
#include "tools/cli/RunSummary.h"

#include <algorithm>
#include <charconv>

namespace run_summary {
namespace {

// Top-level keys that Print removes when times are not wanted. Erasing a key that is absent does
// nothing.
constexpr const char* kTimingKeys[] = {"seconds", "hands_per_second", "threads", "max_decision_us", "p99_decision_us"};

// Reads digits only, to the end of the text: a sign, a space, trailing text, an empty text or a
// number over 64 bits gives false. *value may already be changed on failure, as 12x stores 12
// first.
bool ParseUnsigned(std::string_view text, std::uint64_t* value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Gives the integer totals from which Merge rebuilds a tally. Means or percentages could not be
// added up across shards without losing exactness.
Json Sums(const simulate::Tally& tally) {
    Json sums;
    sums["commands"] = tally.commands;
    Json seats = Json::array();
    for (const simulate::SeatTally& s : tally.seats)
        seats.push_back({{"total", s.totalSum}, {"total_squares", s.totalSquares}, {"fan_of_wins", s.fanOfWins}});
    sums["seats"] = seats;
    sums["max_decision_ns"] = tally.maxDecisionNanos;
    Json buckets = Json::array();
    for (std::size_t i = 0; i < tally.decisionMicros.size(); ++i) {
        // Empty buckets are left out to keep the list short, so each entry carries its own index:
        // 3 decisions in bucket 7 give [7, 3].
        if (tally.decisionMicros[i]) buckets.push_back({i, tally.decisionMicros[i]});
    }
    sums["decision_us"] = buckets;  // [whole microseconds, decisions] where any
    return sums;
}

// Overwrites the entries of bot seats in the JSON that ToJson made; seats with an empty bot
// command keep theirs.
void Decorate(Json& out, const Arena& arena) {
    std::uint64_t fallbacks = 0;
    for (std::size_t seat = 0; seat < arena.size(); ++seat) {
        const ArenaSeat& a = arena[seat];
        if (a.bot.empty()) continue;
        out["ai"][seat] = "bot";
        Json& one = out["seats"][seat];
        one["ai"] = "bot";
        one["bot"] = a.bot;
        one["decisions"] = a.decisions;
        one["fallbacks"] = {{"late", a.late}, {"invalid", a.invalid}, {"gone", a.gone}};
        fallbacks += a.late + a.invalid + a.gone;
    }
    // Written even when no seat has a bot, because Merge recognises an arena summary by this key.
    out["fallbacks"] = fallbacks;
}

}  // namespace

// Splits at the first slash, so 2/4/8 fails on the count text 4/8. A count of 0 fails too, as the
// index must be at least 1 and not above the count. The upper limit on the count is what
// ShardHands relies on.
std::optional<Shard> ParseShard(std::string_view text) {
    const std::size_t slash = text.find('/');
    Shard shard;
    if (slash == std::string_view::npos || !ParseUnsigned(text.substr(0, slash), &shard.index) ||
        !ParseUnsigned(text.substr(slash + 1), &shard.count) || shard.index < 1 || shard.index > shard.count ||
        shard.count > 1'000'000'000)
        return std::nullopt;
    return shard;
}

// Returns the first hand and a number of hands, not an end. Each shard starts where the previous
// one stops, so the shards cover the run without gaps: 10 hands in 3 shards give {0, 3}, {3, 3}
// and {6, 4}. With fewer hands than shards some are empty.
std::pair<std::uint64_t, std::uint64_t> ShardHands(std::uint64_t hands, const Shard& shard) {
    // floor(hands * k / count) without overflow (count is at most 10^9).
    auto bound = [&](std::uint64_t k) {
        // Splits hands into quotient and remainder. The remainder and k are each at most 10^9, so
        // their product stays within 10^18 and fits 64 bits. For 10 hands, k = 2 and count = 3
        // this is 3 * 2 + 1 * 2 / 3 = 6.
        return hands / shard.count * k + hands % shard.count * k / shard.count;
    };
    const std::uint64_t first = bound(shard.index - 1);
    return {first, bound(shard.index) - first};
}

// Starts from the plain summary and edits it. A null arena means a simulate run.
Json Print(const simulate::Options& options, const simulate::Summary& summary, const Part& part, bool timing,
           const Arena* arena) {
    Json out = simulate::ToJson(options, summary);
    if (arena) Decorate(out, *arena);
    if (!timing) {
        for (const char* key : kTimingKeys) out.erase(key);
    }
    if (part.shard) {
        Json blocks = Json::array();
        for (const auto& [first, end] : part.blocks) blocks.push_back({first, end});
        out["shard"] = {{"blocks", blocks}, {"run_hands", part.runHands}};
        // The sums hold decision times even without timing, and Merge requires them.
        out["sums"] = Sums(summary.tally);
    }
    return out;
}

// names runs parallel to parts and is used only in messages. Any failure sets *error and returns
// nullopt, never a partial summary.
std::optional<Json> Merge(const std::vector<Json>& parts, const std::vector<std::string>& names, bool timing,
                          std::string* error) {
    if (parts.empty()) {
        *error = "no summaries to merge";
        return std::nullopt;
    }
    simulate::Options options;
    simulate::Summary summary;
    // Starts at zero because the threads of the parts are added to it.
    summary.threads = 0;
    Part whole;
    Arena arena;
    bool isArena = false;
    Json identity;
    // A missing key or a value of the wrong type in a part throws from at() or get(); the catch
    // below turns that into *error.
    try {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Json& p = parts[i];
            const std::string& name = names[i];
            if (!p.is_object() || !p.contains("shard") || !p.contains("sums")) {
                *error = name + ": not the summary of a shard (run simulate or arena with --shard K/N)";
                return std::nullopt;
            }
            // What makes two summaries parts of one run.
            Json same = {{"seed", p.at("seed")}, {"ai", p.at("ai")}, {"rules", p.at("rules")},
                         {"run_hands", p.at("shard").at("run_hands")}, {"arena", p.contains("fallbacks")}};
            // The "ai" entry says just "bot" for any bot, so the commands are compared as well; a
            // seat without one counts as an empty text.
            Json bots = Json::array();
            for (const Json& seat : p.at("seats")) bots.push_back(seat.value("bot", ""));
            same["bots"] = bots;
            if (i == 0) {
                identity = same;
            } else if (same != identity) {
                *error = name + ": not a part of the same run as " + names[0] +
                         " (seed, levels, bots, rules and hands must agree)";
                return std::nullopt;
            }
            for (const Json& block : p.at("shard").at("blocks"))
                whole.blocks.emplace_back(block.at(0).get<std::uint64_t>(), block.at(1).get<std::uint64_t>());

            simulate::Tally t;
            t.hands = p.at("hands").get<std::uint64_t>();
            t.endHu = p.at("end_reasons").at("END_HU").get<std::uint64_t>();
            t.endNoCard = p.at("end_reasons").at("END_NO_CARD").get<std::uint64_t>();
            const Json& sums = p.at("sums");
            // Checked before the seats are indexed, so that a wrong number gets a message naming
            // the part.
            if (p.at("seats").size() != 4 || sums.at("seats").size() != 4) {
                *error = name + ": four seats expected";
                return std::nullopt;
            }
            for (std::size_t s = 0; s < 4; ++s) {
                const Json& seat = p.at("seats").at(s);
                simulate::SeatTally& one = t.seats[s];
                one.wins = seat.at("wins").get<std::uint64_t>();
                one.selfDrawn = seat.at("self_drawn").get<std::uint64_t>();
                one.dealtIn = seat.at("dealt_in").get<std::uint64_t>();
                one.huaZhu = seat.at("hua_zhu").get<std::uint64_t>();
                one.noJiao = seat.at("no_jiao").get<std::uint64_t>();
                one.totalSum = sums.at("seats").at(s).at("total").get<std::int64_t>();
                one.totalSquares = sums.at("seats").at(s).at("total_squares").get<std::int64_t>();
                one.fanOfWins = sums.at("seats").at(s).at("fan_of_wins").get<std::uint64_t>();
                // The tally has no place for bot figures, so they add up in arena across the
                // parts.
                if (seat.contains("bot")) {
                    ArenaSeat& a = arena[s];
                    a.bot = seat.at("bot").get<std::string>();
                    a.decisions += seat.at("decisions").get<std::uint64_t>();
                    a.late += seat.at("fallbacks").at("late").get<std::uint64_t>();
                    a.invalid += seat.at("fallbacks").at("invalid").get<std::uint64_t>();
                    a.gone += seat.at("fallbacks").at("gone").get<std::uint64_t>();
                }
            }
            isArena = isArena || p.contains("fallbacks");
            t.falseWins = p.at("false_wins").get<std::uint64_t>();
            t.refusedCommands = p.at("refused_commands").get<std::uint64_t>();
            t.invariantViolations = p.at("invariant_violations").get<std::uint64_t>();
            t.commands = sums.at("commands").get<std::uint64_t>();
            t.maxDecisionNanos = sums.at("max_decision_ns").get<std::int64_t>();
            for (const Json& bucket : sums.at("decision_us")) {
                const std::size_t at = bucket.at(0).get<std::size_t>();
                // The index comes from the file being merged and must be checked before it is used
                // on the array.
                if (at >= t.decisionMicros.size()) {
                    *error = name + ": a decision time bucket out of range";
                    return std::nullopt;
                }
                t.decisionMicros[at] += bucket.at(1).get<std::uint64_t>();
            }
            summary.tally.Add(t);
            if (p.contains("seconds") && p.contains("threads")) {
                // Shards run side by side: the run takes as long as the longest.
                summary.seconds = std::max(summary.seconds, p.at("seconds").get<double>());
                // Parts of 40 s on 8 threads and 55 s on 4 give 55 s and 12 threads.
                summary.threads += p.at("threads").get<unsigned>();
            } else {
                // One part without times switches them off for the whole merged summary, as a
                // total over the rest would mislead.
                timing = false;
            }
        }
        // The options can be read from the first part's identity because every other part has
        // matched it.
        options.seed = identity.at("seed").get<std::uint64_t>();
        for (std::size_t s = 0; s < 4; ++s) {
            const Json& level = identity.at("ai").at(s);
            // A bot seat has the text "bot" here, which cannot be read as a number. The 4 fills
            // the level, and Decorate later writes "bot" over the printed entry.
            options.ai[s] = level.is_string() ? 4 : level.get<std::uint8_t>();
        }
        const Json& rules = identity.at("rules");
        options.missingSuit = rules.at("missing_suit").get<bool>();
        options.threeFan = rules.at("three_fan").get<bool>();
        options.selfDrawAddsBase = rules.at("self_draw_adds_base").get<bool>();
        options.contract = rules.at("contract").get<bool>();
        const std::string feature = rules.at("feature").get<std::string>();
        const std::size_t slash = feature.find('/');
        std::uint64_t p = 0, q = 1;
        // The limits p <= q <= 1'000'000 also make the casts to int below exact.
        if (slash == std::string::npos || !ParseUnsigned(std::string_view(feature).substr(0, slash), &p) ||
            !ParseUnsigned(std::string_view(feature).substr(slash + 1), &q) || q == 0 || p > q || q > 1'000'000) {
            *error = names[0] + ": a feature chance that is not P/Q";
            return std::nullopt;
        }
        options.featureP = static_cast<int>(p);
        options.featureQ = static_cast<int>(q);
        whole.runHands = identity.at("run_hands").get<std::uint64_t>();
    } catch (const nlohmann::json::exception& e) {
        *error = std::string("a summary that is not one of simulate or arena: ") + e.what();
        return std::nullopt;
    }

    // The blocks must not overlap; what they cover is the merged part.
    std::sort(whole.blocks.begin(), whole.blocks.end());
    // Sorting by first hand means each block need only be compared with the last joined one.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> joined;
    std::uint64_t covered = 0;
    for (const auto& [first, end] : whole.blocks) {
        if (end < first || end > whole.runHands) {
            *error = "a hand block outside the run";
            return std::nullopt;
        }
        // Shards of a very small run can be empty; they cover nothing and cannot overlap.
        if (first == end) continue;
        // With [0, 50) and [40, 100), 40 is below 50, so hand 40 is reported.
        if (!joined.empty() && first < joined.back().second) {
            *error = "hand " + std::to_string(first) + " is in two of the summaries";
            return std::nullopt;
        }
        // Touching blocks grow into one: [0, 50) and [50, 100) become [0, 100).
        if (!joined.empty() && first == joined.back().second) joined.back().second = end;
        else joined.emplace_back(first, end);
        covered += end - first;
    }
    // Ties the figures to the blocks, so the hands the parts claim to have played must equal the
    // hands covered.
    if (covered != summary.tally.hands) {
        *error = "the hands counted do not match the hand blocks";
        return std::nullopt;
    }
    whole.blocks = joined;
    // A single block over the full run prints like an unsplit run. With a gap, such as [0, 50) and
    // [75, 100) of 100, blocks and sums are printed again, so the result can be merged with the
    // rest later.
    whole.shard = !(joined.size() == 1 && joined[0].first == 0 && joined[0].second == whole.runHands);
    // A run of no hands has no joined block, which the test above would take for an incomplete
    // run.
    if (whole.runHands == 0) whole.shard = false;
    return Print(options, summary, whole, timing, isArena ? &arena : nullptr);
}

}  // namespace run_summary
