// xuezhan-cli review FILE: the coach's review of a recorded hand, one JSON
// object a line per decision of the reviewed seats, then a summary line;
// with --html OUT, also one standalone page of the review.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Classes/Data/HandReview.h"
#include "Classes/Logic/TileNotation.h"
#include "engine/base/JsonDepth.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "tools/cli/Commands.h"
#include "tools/cli/ReviewHtml.h"

namespace {

using Json = nlohmann::ordered_json;

// Any question without its own case prints as "none", so a kind added to coach::Question needs a
// case here before its lines can be told apart.
const char* QuestionName(coach::Question q) {
    switch (q) {
    case coach::Question::MissingSuit: return "missing_suit";
    case coach::Question::Claim: return "claim";
    case coach::Question::Turn: return "turn";
    default: return "none";
    }
}

// Points to two decimals: the play-outs' noise is far larger.
double Round(double x) { return static_cast<double>(static_cast<long long>(x * 100.0 + (x < 0 ? -0.5 : 0.5))) / 100.0; }

// Accepts a plain decimal number that fills the whole text and is at most `max`. from_chars takes
// no sign or leading space for an unsigned type and reports overflow through `ec`; the end check
// refuses trailing characters. With max 3, "2" passes, while "", "-1", "3x" and "4" fail. On
// failure `*out` is left untouched.
bool ParseNumber(std::string_view text, unsigned long long max, unsigned long long* out) {
    unsigned long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > max) return false;
    *out = value;
    return true;
}

}  // namespace

// Builds the output line of one decision. Json is an ordered_json, so keys print in the order they
// are assigned here, and moving an assignment changes the output.
Json ReviewLine(const ReviewedDecision& d) {
    Json options = Json::array();
    for (const coach::Option& o : d.weighing.options) {
        Json one;
        one["choice"] = coach::ChoiceName(o.choice);
        one["mean"] = Round(o.mean);
        one["error"] = Round(o.error);
        one["shanten"] = o.shape.shanten;
        one["improving"] = o.shape.improving;
        // An option with no waits has no "waits" key at all, rather than an empty array, so
        // readers must test for the key.
        if (!o.shape.waits.empty()) {
            Json waits = Json::array();
            // Each wait is appended as a two-element array, the tile's notation and then its live
            // count.
            for (const coach::HandShape::Wait& w : o.shape.waits) waits.push_back({notation::FormatTile(w.tile), w.live});
            one["waits"] = waits;
        }
        options.push_back(one);
    }
    Json line;
    line["step"] = d.step;
    line["seat"] = d.seat;
    line["question"] = QuestionName(d.weighing.question);
    line["hand"] = notation::FormatTiles(d.hand);
    line["options"] = options;
    line["played"] = coach::ChoiceName(d.played);
    // `best` indexes `options` without a check, so a decision passed in needs at least one option
    // and a `best` within the list.
    line["coach"] = coach::ChoiceName(d.weighing.options[static_cast<size_t>(d.weighing.best)].choice);
    line["agree"] = d.Agrees();
    line["loss"] = Round(d.loss);
    line["loss_error"] = Round(d.lossError);
    line["deals"] = d.weighing.deals;
    return line;
}

// Bit n of `seatMask` stands for seat n: a mask of 5 lists seats 0 and 2. The seed is printed so
// that the same review can be run again.
Json SummaryLine(const ReviewSummary& s, unsigned seatMask, std::uint64_t seed) {
    Json seats = Json::array();
    for (int seat = 0; seat < GAME_PLAYER; ++seat) {
        if (seatMask & (1u << seat)) seats.push_back(seat);
    }
    Json summary;
    summary["seats"] = seats;
    summary["seed"] = seed;
    summary["decisions"] = s.decisions;
    summary["agreed"] = s.agreed;
    summary["agreement"] = Round(s.Agreement());
    summary["mean_loss"] = Round(s.meanLoss);
    summary["largest_loss"] = Round(s.largestLoss);
    summary["largest_step"] = s.largestStep;
    // The outer key sets this line apart from the decision lines, which have no "summary" key.
    return Json{{"summary", summary}};
}

int RunReview(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: xuezhan-cli review FILE [--seat N] [--all] [--seed S] [--html OUT]\n"
        "  FILE: a hand of the history (history/hand-N.json) or of --record\n"
        "  --seat N: the seat reviewed (0 to 3, default 0); --all: every seat\n"
        "  --seed S: varies the coach's deals (default 0; the same seed gives the same review)\n"
        "  --html OUT: also write the review as one standalone page\n"
        "prints one JSON line per decision, then {\"summary\": ...}";
    // Help is recognised only as the sole argument; beside others it ends up as an unexpected
    // argument below.
    if (argc == 1 && (std::string_view(argv[0]) == "--help" || std::string_view(argv[0]) == "-h")) {
        std::puts(kUsage);
        return 0;
    }
    std::string file;
    std::string html;
    unsigned seatMask = 1;
    bool seatGiven = false;
    bool all = false;
    std::uint64_t seed = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        unsigned long long value = 0;
        if (arg == "--seat") {
            if (!hasValue || !ParseNumber(argv[i + 1], 3, &value)) {
                std::fprintf(stderr, "xuezhan-cli review: --seat takes a seat 0 to 3\n");
                return 2;
            }
            // The limit of 3 keeps the shift within the four seat bits; seat 2 gives mask 4. A
            // repeated --seat replaces the earlier one.
            seatMask = 1u << value;
            seatGiven = true;
            ++i;
        } else if (arg == "--seed") {
            if (!hasValue || !ParseNumber(argv[i + 1], ~0ull, &value)) {
                std::fprintf(stderr, "xuezhan-cli review: --seed takes a whole number 0 to 2^64-1\n");
                return 2;
            }
            seed = value;
            ++i;
        } else if (arg == "--html") {
            if (!hasValue || std::string_view(argv[i + 1]).empty()) {
                std::fprintf(stderr, "xuezhan-cli review: --html takes the page's file name\n");
                return 2;
            }
            html = argv[++i];
        } else if (arg == "--all") {
            all = true;
        } else if (!arg.empty() && arg[0] != '-' && file.empty()) {
            // Only the first argument without a leading dash becomes the file; a second one, or an
            // empty one, falls through to the error.
            file = std::string(arg);
        } else {
            std::fprintf(stderr, "xuezhan-cli review: unexpected argument %s (xuezhan-cli review --help)\n",
                         engine::QuoteForLine(std::string(arg)).c_str());
            return 2;
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "xuezhan-cli review: give the hand's FILE (xuezhan-cli review --help)\n");
        return 2;
    }
    // Checked after the loop so that the order of the options does not matter. `seatGiven` is
    // needed because a mask of 1 may be the default or an explicit --seat 0.
    if (all && seatGiven) {
        std::fprintf(stderr, "xuezhan-cli review: give --seat or --all, not both\n");
        return 2;
    }
    if (all) seatMask = 0xF;
    std::string text, error;
    if (!engine::ReadInputFile(file, HandHistory::kLargestFile, &text, &error)) {
        std::fprintf(stderr, "xuezhan-cli review: %s\n", error.c_str());
        return 2;
    }
    const std::optional<HandRecord> record = ParseHandRecord(text, &error);
    if (!record) {
        std::fprintf(stderr, "xuezhan-cli review: %s: %s\n", engine::QuoteForLine(file).c_str(), error.c_str());
        return 2;
    }
    engine::SetLogToStandardError(false);
    const std::vector<ReviewedDecision> decisions = ReviewHand(*record, seatMask, seed);
    // The summary is taken from the unrounded decisions; rounding happens only when lines are
    // built.
    const ReviewSummary summary = SummaryOf(decisions);
    for (const ReviewedDecision& d : decisions) std::printf("%s\n", ReviewLine(d).dump().c_str());
    std::printf("%s\n", SummaryLine(summary, seatMask, seed).dump().c_str());
    // The page comes after all the JSON, so when writing it fails the full review is already
    // printed, though the exit code is 2.
    if (!html.empty()) {
        std::string why;
        if (!WriteReviewPage(html, *record, decisions, summary, &why)) {
            std::fprintf(stderr, "xuezhan-cli review: %s\n", why.c_str());
            return 2;
        }
    }
    return 0;
}
