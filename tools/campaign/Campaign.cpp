/*
 * Plays levels by running the game as a separate process, once per run, each time with a freshly
 * written JSON script of steps. The save store in the data folder carries the state from one run
 * to the next. Walk reads it before a run to choose the steps, and again after the process has
 * ended to decide whether the level is passed, goes on or must be restarted. Hand records and the
 * captured error text complete the picture, and everything is gathered in a Report.
 */
#include "tools/campaign/Campaign.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/DailyGift.h"
#include "Classes/Data/SettingsKeys.h"
#include "engine/settings/SettingsStore.h"

namespace campaign {
namespace {

namespace fs = std::filesystem;
namespace keys = settings_keys;
using Json = nlohmann::json;

// A snapshot of the save values that decide a run, for one level; it doesn't follow later changes
// to the store.
struct Saved {
    bool firstRun = true;
    int giftDay = 0, giftDate = 0;
    int coins = 0;
    GUANKA_STATS stats{};
};

// Opens the store on each call because the game process writes to it between calls. Missing keys
// read as a new player's save: first run, no coins, no hands. Level 1 counts as open whatever the
// store says, while other levels are locked unless the store says otherwise.
Saved ReadSave(const Options& options, int level) {
    auto store = engine::SettingsStore::OpenFile((fs::path(options.dataDir) / engine::SettingsStore::kFileName).string());
    Saved saved;
    saved.firstRun = store->GetBool(keys::kFirstRun, true);
    saved.giftDay = store->GetInt(keys::kDailyGiftDay, 0);
    saved.giftDate = store->GetInt(keys::kDailyGiftDate, 0);
    saved.coins = store->GetInt(keys::kCoin, 0);
    saved.stats.nSet = store->GetInt(keys::Format(keys::kGuanKaSet, level), 0);
    saved.stats.nScore = store->GetInt(keys::Format(keys::kGuanKaScore, level), 0);
    saved.stats.nStar = static_cast<std::uint8_t>(store->GetInt(keys::Format(keys::kGuanKaStar, level), 0));
    saved.stats.bLock = level == 1 ? 0 : store->GetBool(keys::Format(keys::kGuanKaLock, level), true);
    return saved;
}

// Tap(Frame("confirm.png")) gives {"tap": {"frame": "confirm.png", "index": 0}}.
Json Tap(Json target) { return Json{{"tap", std::move(target)}}; }
Json Frame(const char* name, int index = 0) { return Json{{"frame", name}, {"index", index}}; }

// Lists the records of finished hands in the order of their numbers. A missing folder gives an
// empty list, because the error code keeps the iterator from throwing, and a file that is not
// valid JSON is skipped.
std::vector<std::string> FinishedHands(const std::string& folder) {
    std::vector<std::pair<int, std::string>> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("hand-", 0) != 0) continue;
        std::ifstream in(entry.path());
        Json hand = Json::parse(in, nullptr, false);
        if (hand.is_discarded() || !hand.value("finished", false)) continue;
        // The number is parsed from the text after "hand-" so that hand-10 sorts after hand-9;
        // sorted as text it would come before hand-2.
        found.emplace_back(std::atoi(name.c_str() + 5), entry.path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> files;
    for (auto& [number, path] : found) files.push_back(path);
    return files;
}

// std::system returns a wait status, not an exit code, so it has to be unpacked. A command that
// did not exit normally, or could not be started, gives -1.
int RunProgram(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Limits of 4, 8 and 6 give 8, while a single 0 among them gives 0 at once. Walk takes 0 to mean
// that the level's hands never run out, so it never restarts such a level.
int HandLimit(int level) {
    const GUAN_KA record = CommonFunction::GetGuanKa(level);
    int limit = 0;
    for (const GUAN_KA_CONDITION* condition : {&record.condition1, &record.condition2, &record.condition3_1}) {
        if (condition->nSet == 0) return 0;
        limit = std::max(limit, condition->nSet);
    }
    return limit;
}

// Levels form the outer loop and runs of a level the inner one; attempts grow only when a run has
// used up the level's hands. A level that is not passed leaves failure empty, which is reserved
// for a run that broke off unexpectedly.
Report Walk(const Options& options) {
    Report report;
    std::error_code error;
    fs::create_directories(options.workDir, error);
    int runNumber = 0;
    if (options.firstLevel > 1) {
        // A walk that starts further on finds its first level open, as a player who got there would.
        auto store = engine::SettingsStore::OpenFile((fs::path(options.dataDir) / engine::SettingsStore::kFileName).string());
        store->SetBool(keys::Format(keys::kGuanKaLock, options.firstLevel), false);
    }
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        LevelOutcome outcome;
        outcome.level = level;
        outcome.attempts = 1;
        const int limit = HandLimit(level);
        // Carries the decision made at the end of one run into the script of the next.
        bool restartNext = false;
        for (int runOfLevel = 0; runOfLevel < options.runsPerLevel; ++runOfLevel) {
            const Saved before = ReadSave(options, level);
            Run run;
            run.level = level;
            run.coinsBefore = before.coins;
            Json steps = Json::array();
            steps.push_back({{"until", {{"class", "MenuScene"}}}});
            const std::optional<LocalTime> today = ReadLocalClock();
            // Decided from the save and the clock before the game starts, because the dialog has
            // to be confirmed before the menu can be used. If the clock can't be read, no gift
            // step is written.
            if (today && DailyGift::IsDue(before.giftDay, before.giftDate, *today)) {
                run.tookGift = true;
                steps.push_back(Tap(Frame("confirm.png")));
                steps.push_back({{"frames", 2}});
            }
            // The balance the menu will show: the gift, then the first-start grant.
            int coins = before.firstRun ? DailyGift::kFirstRunCoins
                                        : std::min(CommonFunction::kMaxCoin, before.coins + (run.tookGift ? DailyGift::kCoins : 0));
            if (coins < options.coinsWanted) {
                steps.push_back(Tap(Frame("gameshop1_x.png")));
                steps.push_back({{"frames", 2}});
                // The balance is only reckoned here, not read back from the game. With 10000 coins
                // and 30000 wanted, four videos are watched: 16000, 22000, 28000, 34000. The cap
                // of 12 keeps the script finite when coinsWanted is very high.
                while (coins < options.coinsWanted && run.videos < 12) {
                    steps.push_back(Tap(Frame("Image/Menu_new/SixRMB.png")));
                    steps.push_back({{"advance", 6.0}});
                    steps.push_back({{"until", Frame("confirm.png")}});
                    steps.push_back(Tap(Frame("confirm.png")));
                    steps.push_back({{"frames", 2}});
                    coins += 6000;
                    ++run.videos;
                }
                steps.push_back(Tap(Frame("cancel.png")));
                steps.push_back({{"frames", 2}});
            }
            steps.push_back(Tap(Frame("djcg1_x.png")));
            steps.push_back({{"until", {{"scene", "GuanKaScene"}}}});
            steps.push_back({{"frames", 2}});
            // Level sprites are counted from 0, so level 3 is index 2.
            steps.push_back(Tap(Json{{"class", "GuanKaSprite"}, {"index", level - 1}}));
            steps.push_back({{"frames", 2}});
            // Hands already saved for the level bring up the question whether to continue.
            // Confirming continues; cancelling leads to the restart question, which the same
            // confirm step below then accepts. Without saved hands neither dialog is expected and
            // no step is written for one.
            if (before.stats.nSet != 0) {
                if (restartNext) {
                    steps.push_back(Tap(Frame("cancel.png")));  // not this run: the restart question
                    steps.push_back({{"frames", 2}});
                    run.restarted = true;
                } else {
                    run.continued = true;
                }
                steps.push_back(Tap(Frame("confirm.png")));
            }
            steps.push_back({{"until", Frame("pause.png")}});
            steps.push_back({{"autoplay", options.aiLevel}});
            // Taken just before the push, so it is the index of the play step itself. The check of
            // the error text below relies on it: a step inserted between these two lines would
            // make an ordinary timeout look like a failure.
            const std::size_t playStep = steps.size();
            steps.push_back({{"until", {{"scene", "GuanKaScene"}}}, {"timeout", options.runSeconds}});
            steps.push_back({{"autoplay", 0}});
            steps.push_back({{"frames", 3}});
            const std::string stem = options.workDir + "/run-" + std::to_string(++runNumber);
            steps.push_back({{"dump", stem + "-end.json"}});

            {
                // The inner block closes the stream, so the script is completely written before
                // the game is started to read it.
                std::ofstream script(stem + ".json");
                script << steps.dump(1) << "\n";
            }
            run.recordDir = stem + "-hands";
            // Records left by an earlier walk in the same work folder would otherwise be counted
            // as hands of this run.
            fs::remove_all(run.recordDir, error);
            // runNumber goes on counting across levels, so each run of a walk has its own seed:
            // seed 1 gives 3001 for the third run.
            const unsigned seed = options.seed + 1000u * unsigned(runNumber);
            const std::string command = options.program + " --headless --script " + stem + ".json --data-dir " +
                                        options.dataDir + " --record " + run.recordDir + " --seed " +
                                        std::to_string(seed) + " 2>" + stem + ".err";
            run.exitStatus = RunProgram(command);
            run.hands = FinishedHands(run.recordDir);
            const Saved after = ReadSave(options, level);
            run.coinsAfter = after.coins;
            outcome.hands += int(run.hands.size());
            outcome.videos += run.videos;
            report.runs.push_back(run);

            if (run.exitStatus != 0) {
                // A timed-out play step is the normal end of a run; any other failure stops the walk.
                std::ifstream err(stem + ".err");
                std::stringstream text;
                text << err.rdbuf();
                const std::string expected = "step " + std::to_string(playStep) + " (until)";  // counted from 0
                // Both the exit status and the step number must match, since an earlier "until"
                // step may time out too, and that means the menus did not behave as the script
                // expects.
                if (run.exitStatus != 3 || text.str().find(expected) == std::string::npos) {
                    report.failure = "run " + std::to_string(runNumber) + " (level " + std::to_string(level) +
                                     "): exit " + std::to_string(run.exitStatus) + ": " + text.str();
                    // The unfinished level is added before leaving, so its hands and videos so far
                    // still appear in the report.
                    report.levels.push_back(outcome);
                    return report;
                }
            }
            restartNext = false;
            // A pass needs all three: the script ran to its end, stars are saved, and the hand
            // count is back at 0. Stars alone could come from an earlier pass while a new run of
            // the level is still open.
            if (run.exitStatus == 0 && after.stats.nStar > 0 && after.stats.nSet == 0) {
                outcome.passed = true;
                outcome.stars = after.stats.nStar;
                break;
            }
            // With a limit of 8, a count of 8 still continues and 9 has run out. Attempts start at
            // 1, so attemptsPerLevel 3 allows two restarts before the level is given up.
            if (limit > 0 && after.stats.nSet > limit) {
                if (outcome.attempts >= options.attemptsPerLevel) break;
                ++outcome.attempts;
                restartNext = true;
            }
        }
        report.levels.push_back(outcome);
        if (!outcome.passed) {
            // Giving up opens the next level by hand, as no pass has done so. After the last level
            // there is nothing to open and the walk ends.
            if (!options.unlockOnGiveUp || level >= options.lastLevel) break;
            auto store = engine::SettingsStore::OpenFile((fs::path(options.dataDir) / engine::SettingsStore::kFileName).string());
            store->SetBool(keys::Format(keys::kGuanKaLock, level + 1), false);
        }
    }
    return report;
}

}  // namespace campaign
