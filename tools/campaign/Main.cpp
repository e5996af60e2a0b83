// xuezhan-campaign: walks the campaign through the real game, headless, as a
// player would (tools/campaign/Campaign.h), and prints what happened as one
// JSON object: each level's outcome (passed, stars, hands, attempts, videos
// watched) and each run's coins before and after.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "tools/campaign/Campaign.h"

namespace {

constexpr const char* kUsage =
    "usage: xuezhan-campaign --program XUEZHAN --data-dir DIR [--work-dir DIR] [--ai L] [--seed N]\n"
    "                        [--levels A-B] [--attempts N] [--run-seconds S]\n"
    "  Plays levels A to B (default 1-1) from a fresh data folder DIR, autoplay at robot level L\n"
    "  (default 4) for the player's seat, and prints the outcome as JSON. Exit status: 0 done,\n"
    "  1 the walk could not go on (a script step failed), 2 bad arguments.\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "xuezhan-campaign: %s\n", message.c_str());
    return 2;
}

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
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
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
            if (!v || !Number(v, 1, 5, &n)) return Fail("--ai wants 1 to 5");
            options.aiLevel = int(n);
        } else if (arg == "--seed") {
            const char* v = value();
            if (!v || !Number(v, 0, 1000000000, &n)) return Fail("--seed wants a number");
            options.seed = unsigned(n);
        } else if (arg == "--attempts") {
            const char* v = value();
            if (!v || !Number(v, 1, 100, &n)) return Fail("--attempts wants 1 to 100");
            options.attemptsPerLevel = int(n);
        } else if (arg == "--run-seconds") {
            const char* v = value();
            if (!v || !Number(v, 10, 100000, &n)) return Fail("--run-seconds wants 10 to 100000");
            options.runSeconds = double(n);
        } else if (arg == "--levels") {
            const char* v = value();
            int a = 0, b = 0;
            if (!v || std::sscanf(v, "%d-%d", &a, &b) != 2 || a < 1 || b < a || b > 15)
                return Fail("--levels wants A-B within 1-15");
            options.firstLevel = a, options.lastLevel = b;
        } else {
            return Fail("unknown argument '" + std::string(arg) + "'");
        }
    }
    if (options.program.empty() || options.dataDir.empty()) return Fail("--program and --data-dir are needed");
    if (options.workDir.empty()) options.workDir = options.dataDir + "/campaign";
    engine::SetLogToStandardError(false);

    const campaign::Report report = campaign::Walk(options);
    nlohmann::ordered_json out;
    out["ai"] = options.aiLevel;
    out["seed"] = options.seed;
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    int passed = 0, hands = 0;
    for (const campaign::LevelOutcome& level : report.levels) {
        levels.push_back({{"level", level.level},
                          {"passed", level.passed},
                          {"stars", level.stars},
                          {"hands", level.hands},
                          {"attempts", level.attempts},
                          {"videos", level.videos}});
        passed += level.passed;
        hands += level.hands;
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
    if (!report.failure.empty()) out["failure"] = report.failure;
    std::printf("%s\n", out.dump().c_str());
    return report.failure.empty() ? 0 : 1;
}
