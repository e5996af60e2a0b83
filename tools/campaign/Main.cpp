// xuezhan-campaign: walks the campaign through the real game, headless, as a
// player would (tools/campaign/Campaign.h), and prints what happened as one
// JSON object: each level's outcome (passed, stars, hands, attempts, videos
// watched) and each run's coins before and after.
#include <cstdio>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Robot/RobotLevels.h"
#include "engine/base/Log.h"
#include "tools/campaign/Campaign.h"

namespace {

// Printed to standard output for --help alone; a bad argument gets a single line through Fail
// instead. The defaults are written out by hand here and must follow those in Options and main.
constexpr const char* kUsage =
    "usage: xuezhan-campaign --program XUEZHAN --data-dir DIR [--work-dir DIR] [--ai L[,L...]]\n"
    "                        [--seed N | --seeds A-B] [--levels A-B] [--attempts N] [--runs N]\n"
    "                        [--run-seconds S] [--threads T]\n"
    "  Plays levels A to B (default 1-1) from a fresh data folder, autoplay at robot level L\n"
    "  (default 4) for the player's seat, and prints the outcome as one JSON line per walk; with\n"
    "  several levels or seeds every walk has a folder of its own under DIR and a last line sums\n"
    "  them up per robot level (pass rate and mean hands to pass of every level). --threads runs T\n"
    "  walks at once (default 1). --runs caps the processes per level (default 12). Exit status: 0 done, 1 a walk could not go on (a script step\n"
    "  failed), 2 bad arguments.\n";

// Returns the exit status for bad arguments, so that main can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "xuezhan-campaign: %s\n", message.c_str());
    return 2;
}

// Accepts a decimal number only if it fills the whole text and lies within the limits: "12x" stops
// at the x and is refused. Empty text needs its own test, because strtol then stops at the
// terminator as if all had been read. A number too large for long is clamped to its limit and
// fails the range check. On failure the output is left untouched.
bool Number(const char* text, long low, long high, long* out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < low || value > high) return false;
    *out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    campaign::Options options;
    std::vector<int> aiLevels{4};
    unsigned firstSeed = 1, lastSeed = 1;
    unsigned threads = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next word and moves the loop's index past it, so it must be called once per
        // option. It gives null when the option is the last word; otherwise the word is taken as
        // it stands, even if it begins with dashes.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        long n = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--program") {
            const char* v = value();
            if (!v) return Fail("--program needs the game program");
            options.program = v;
        } else if (arg == "--data-dir") {
            const char* v = value();
            if (!v) return Fail("--data-dir needs a folder");
            options.dataDir = v;
        } else if (arg == "--work-dir") {
            const char* v = value();
            if (!v) return Fail("--work-dir needs a folder");
            options.workDir = v;
        } else if (arg == "--ai") {
            const char* v = value();
            if (!v) return Fail("--ai wants levels 1 to " + std::to_string(kHighestAILevel));
            aiLevels.clear();
            std::string list = v;
            // The condition allows a start equal to the length, so an empty item after a trailing
            // comma is still seen and refused. "4,5" gives items at 0 and 2, then start becomes 4
            // and the loop ends; "4," gives "4" and an empty item, which Number rejects.
            for (size_t start = 0; start <= list.size();) {
                size_t comma = list.find(',', start);
                if (comma == std::string::npos) comma = list.size();
                const std::string item = list.substr(start, comma - start);
                if (!Number(item.c_str(), 1, kHighestAILevel, &n))
                    return Fail("--ai wants levels 1 to " + std::to_string(kHighestAILevel) + ", not '" + item + "'");
                aiLevels.push_back(int(n));
                start = comma + 1;
            }
        } else if (arg == "--seed") {
            const char* v = value();
            if (!v || !Number(v, 0, 1000000000, &n)) return Fail("--seed wants a number");
            // Both seed options write the same range, so the later one on the command line wins.
            firstSeed = lastSeed = unsigned(n);
        } else if (arg == "--seeds") {
            const char* v = value();
            unsigned a = 0, b = 0;
            // The order is checked before the difference, since the subtraction is unsigned and
            // would wrap for a reversed range. At most 10001 seeds pass.
            if (!v || std::sscanf(v, "%u-%u", &a, &b) != 2 || b < a || b - a > 10000)
                return Fail("--seeds wants A-B");
            firstSeed = a, lastSeed = b;
        } else if (arg == "--attempts") {
            const char* v = value();
            if (!v || !Number(v, 1, 100, &n)) return Fail("--attempts wants 1 to 100");
            options.attemptsPerLevel = int(n);
        } else if (arg == "--threads") {
            const char* v = value();
            if (!v || !Number(v, 1, 64, &n)) return Fail("--threads wants 1 to 64");
            threads = unsigned(n);
        } else if (arg == "--runs") {
            const char* v = value();
            if (!v || !Number(v, 1, 100, &n)) return Fail("--runs wants 1 to 100");
            options.runsPerLevel = int(n);
        } else if (arg == "--run-seconds") {
            const char* v = value();
            if (!v || !Number(v, 10, 100000, &n)) return Fail("--run-seconds wants 10 to 100000");
            options.runSeconds = double(n);
        } else if (arg == "--levels") {
            const char* v = value();
            int a = 0, b = 0;
            // The upper limit of 15 also protects the per-level totals below, which have 16 slots
            // and are indexed by level number.
            if (!v || std::sscanf(v, "%d-%d", &a, &b) != 2 || a < 1 || b < a || b > 15)
                return Fail("--levels wants A-B within 1-15");
            options.firstLevel = a, options.lastLevel = b;
        } else {
            return Fail("unknown argument '" + std::string(arg) + "'");
        }
    }
    if (options.program.empty() || options.dataDir.empty()) return Fail("--program and --data-dir are needed");
    engine::SetLogToStandardError(false);
    // Decides two things: whether each walk gets a folder named after it, and whether a summary
    // line is printed at the end.
    const bool many = aiLevels.size() > 1 || lastSeed > firstSeed;
    const std::string root = options.dataDir;
    const std::string workRoot = options.workDir.empty() ? root : options.workDir;

    // Totals for one robot level over all its seeds. The vectors are indexed by campaign level, so
    // slot 0 stays unused. levelPassedHands counts hands only from walks that passed the level,
    // while levelHands counts them from all walks that report it.
    struct Sum {
        int walks = 0, passed = 0, hands = 0, videos = 0;
        std::vector<int> levelPassed, levelHands, levelWalks, levelPassedHands;
        long long coinsEnd = 0;
    };
    // Runs parallel to aiLevels: the same index names the robot level and its totals.
    std::vector<Sum> sums(aiLevels.size());
    for (Sum& sum : sums) sum.levelPassed.assign(16, 0), sum.levelHands.assign(16, 0), sum.levelWalks.assign(16, 0);
    for (Sum& sum : sums) sum.levelPassedHands.assign(16, 0);
    // The level table is read once here, before any walk thread asks for it.
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) campaign::HandLimit(level);

    // Every walk has its own folders and game processes; `threads` of them run at once.
    struct Job {
        // An index into aiLevels and sums, not the robot level itself.
        size_t ai;
        unsigned seed;
    };
    std::vector<Job> jobs;
    for (size_t a = 0; a < aiLevels.size(); ++a) {
        for (unsigned seed = firstSeed; seed <= lastSeed; ++seed) jobs.push_back({a, seed});
    }
    std::mutex mutex;
    // Hands out the jobs: each increment gives a thread a job number no other thread gets, and a
    // thread ends once the number is past the list.
    std::atomic<size_t> next{0};
    bool failed = false;
    auto work = [&] {
        for (size_t j = next++; j < jobs.size(); j = next++) {
            campaign::Options walk = options;
            walk.aiLevel = aiLevels[jobs[j].ai];
            walk.seed = jobs[j].seed;
            const std::string name = "ai-" + std::to_string(walk.aiLevel) + "-seed-" + std::to_string(walk.seed);
            walk.dataDir = many ? root + "/" + name : root;
            // The "-work" ending matters when no work folder was given: both roots are then the
            // same, and the data and work folders would otherwise coincide, as in ai-4-seed-7 and
            // ai-4-seed-7-work.
            walk.workDir = many ? workRoot + "/" + name + "-work" : workRoot + "/campaign";
            // Runs before the lock is taken, so walks really proceed side by side. The lines
            // therefore appear in the order the walks finish, not in job order; the "ai" and
            // "seed" fields tell them apart.
            const campaign::Report report = campaign::Walk(walk);
            nlohmann::ordered_json out;
            out["ai"] = walk.aiLevel;
            out["seed"] = walk.seed;
            nlohmann::ordered_json levels = nlohmann::ordered_json::array();
            int passed = 0, hands = 0, videos = 0;
            // Held to the end of this pass. It guards the totals, the failed flag and standard
            // output, which the threads share.
            std::lock_guard<std::mutex> lock(mutex);
            Sum& sum = sums[jobs[j].ai];
            for (const campaign::LevelOutcome& level : report.levels) {
                levels.push_back({{"level", level.level},
                                  {"passed", level.passed},
                                  {"stars", level.stars},
                                  {"hands", level.hands},
                                  {"attempts", level.attempts},
                                  {"videos", level.videos}});
                passed += level.passed;
                hands += level.hands;
                videos += level.videos;
                sum.levelPassed[level.level] += level.passed;
                sum.levelHands[level.level] += level.hands;
                if (level.passed) sum.levelPassedHands[level.level] += level.hands;
                sum.levelWalks[level.level] += 1;
            }
            out["levels"] = levels;
            out["passed"] = passed;
            out["hands"] = hands;
            nlohmann::ordered_json coins = nlohmann::ordered_json::array();
            for (const campaign::Run& run : report.runs)
                coins.push_back({{"level", run.level},
                                 {"before", run.coinsBefore},
                                 {"videos", run.videos},
                                 {"hands", run.hands.size()},
                                 {"after", run.coinsAfter}});
            out["runs"] = coins;
            // A failed walk does not stop the others, and the levels it reported still count in
            // the totals. Its line gains a "failure" field and the exit status becomes 1.
            if (!report.failure.empty()) {
                out["failure"] = report.failure;
                failed = true;
            }
            std::printf("%s\n", out.dump().c_str());
            // Flushed after each walk so that a reader on a pipe sees the result at once and not
            // when the buffer fills.
            std::fflush(stdout);
            ++sum.walks;
            sum.passed += passed;
            sum.hands += hands;
            sum.videos += videos;
            // The balance after the walk's last run. A walk without runs adds 0 but is still
            // counted in the mean.
            sum.coinsEnd += report.runs.empty() ? 0 : report.runs.back().coinsAfter;
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the main thread works too, and never makes more threads than there are
    // jobs: 8 threads asked for 3 jobs gives 2 here plus the main one.
    for (unsigned t = 1; t < std::min<size_t>(threads, jobs.size()); ++t) pool.emplace_back(work);
    work();
    // After this the totals and the failed flag can be read without the lock.
    for (std::thread& thread : pool) thread.join();
    if (many) {
        nlohmann::ordered_json summary = nlohmann::ordered_json::array();
        for (size_t a = 0; a < aiLevels.size(); ++a) {
            const Sum& sum = sums[a];
            nlohmann::ordered_json perLevel = nlohmann::ordered_json::array();
            for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
                // Skips levels that no walk reported, which also keeps the divisions below from
                // dividing by zero.
                if (sum.levelWalks[level] == 0) continue;
                // For example, four walks reach a level; three pass with 5, 7 and 6 hands and one
                // gives up after 10. The pass rate is 0.75, mean_hands is 28 / 4 = 7 and
                // mean_hands_to_pass is 18 / 3 = 6. With no pass the last is reported as 0.
                perLevel.push_back({{"level", level},
                                    {"passed", sum.levelPassed[level]},
                                    {"of", sum.levelWalks[level]},
                                    {"pass_rate", double(sum.levelPassed[level]) / sum.levelWalks[level]},
                                    {"mean_hands", double(sum.levelHands[level]) / sum.levelWalks[level]},
                                    {"mean_hands_to_pass", sum.levelPassed[level] ? double(sum.levelPassedHands[level]) /
                                                                                         sum.levelPassed[level]
                                                                                   : 0.0}});
            }
            summary.push_back({{"ai", aiLevels[a]},
                               {"walks", sum.walks},
                               {"mean_levels_passed", sum.walks ? double(sum.passed) / sum.walks : 0.0},
                               {"mean_hands", sum.walks ? double(sum.hands) / sum.walks : 0.0},
                               {"mean_videos", sum.walks ? double(sum.videos) / sum.walks : 0.0},
                               {"mean_coins_at_end", sum.walks ? double(sum.coinsEnd) / sum.walks : 0.0},
                               {"levels", perLevel}});
        }
        // The summary is an object with a single key, so a reader can tell it from the walk lines,
        // which begin with "ai".
        std::printf("%s\n", nlohmann::ordered_json{{"summary", summary}}.dump().c_str());
    }
    return failed ? 1 : 0;
}
