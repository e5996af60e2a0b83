// The campaign walked through end to end: the real game, headless, from a
// fresh data folder: the first-start gift, the level map, level 1 chosen and
// played by autoplay through the table's touches to the result panel, hand
// after hand, until level 1 is passed or its hands run out. Then the save
// store (read with xuezhan-cli save) must hold exactly what the data layer's
// own rules make of the recorded hands, and the level map must show it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/DailyGift.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Logic/GameLogical.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/common/RunProgram.h"
#include "tools/campaign/Campaign.h"
#include "tools/cli/Replay.h"

namespace {

namespace fs = std::filesystem;
namespace keys = settings_keys;

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// The human's result of a recorded hand, played again by the rules engine alone.
HandResult Replayed(const std::string& file, bool* humanWon) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    std::optional<replay::Scenario> scenario = replay::ParseScenario(text, &error);
    EXPECT_TRUE(scenario.has_value()) << file << ": " << error;
    CGameLogical logic;
    if (scenario) replay::Play(*scenario, logic, [](const replay::Json&) {});
    const HandResult result = HandResult::FromLogic(logic);
    // The replay reaches the table's own totals.
    const nlohmann::json recorded = ReadJson(file);
    for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(recorded["totals"][seat], result.score[seat]) << file;
    *humanWon = result.state == PLAYER_HU;
    return result;
}

class CampaignTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per case: the cases run side by side.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) c = c == '/' ? '-' : c;
        root_ = fs::temp_directory_path() / ("xuezhan-campaign-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(root_);
        engine::SetLogToStandardError(false);
    }
    void TearDown() override {
        engine::SettingsStore::SetShared(engine::SettingsStore::OpenInMemory());
        engine::SetLogToStandardError(true);
        if (!HasFailure()) fs::remove_all(root_);
    }
    fs::path root_;
};

TEST_F(CampaignTest, LevelOneFromAFreshInstallAsAPlayerWouldPlayIt) {
    campaign::Options options;
    options.program = XUEZHAN_PROGRAM;
    options.dataDir = (root_ / "data").string();
    options.workDir = (root_ / "work").string();
    options.aiLevel = 4;
    options.seed = 20;
    options.lastLevel = 1;
    options.attemptsPerLevel = 1;
    options.unlockOnGiveUp = false;
    const campaign::Report report = campaign::Walk(options);
    ASSERT_TRUE(report.failure.empty()) << report.failure;
    ASSERT_EQ(report.levels.size(), 1u);
    ASSERT_FALSE(report.runs.empty());
    EXPECT_TRUE(report.runs.front().tookGift);
    const campaign::LevelOutcome& outcome = report.levels[0];
    ASSERT_GT(outcome.hands, 0);
    std::printf("level 1: %s with %d stars after %d hands in %zu runs, %d videos\n",
                outcome.passed ? "passed" : "not passed", outcome.stars, outcome.hands, report.runs.size(),
                outcome.videos);

    // The data layer's rules applied to the same hands, in a store of the test's own.
    engine::SettingsStore::SetShared(engine::SettingsStore::OpenInMemory());
    engine::SettingsStore& expected = engine::SettingsStore::Shared();
    bool wonAny = false;
    int hands = 0, wins = 0;
    for (const campaign::Run& run : report.runs) {
        DailyGift::Apply(ReadLocalClock());
        for (int video = 0; video < run.videos; ++video)
            expected.SetInt(keys::kCoin, expected.GetInt(keys::kCoin, 0) + 6000);
        expected.SetInt(keys::kCurrentGuanKa, 1);
        if (run.restarted) CommonFunction::ClearGuanKaSaveData(1);
        for (const std::string& hand : run.hands) {
            bool won = false;
            CommonFunction::EvaluateHandResult(Replayed(hand, &won));
            wonAny = wonAny || won;
            ++hands;
            wins += won;
        }
    }

    testing_cli::Result saved = testing_cli::RunProgram(XUEZHAN_CLI, "save --data-dir " + options.dataDir);
    ASSERT_EQ(saved.status, 0) << saved.err;
    const nlohmann::json save = nlohmann::json::parse(saved.out);
    auto integer = [&](const char* key, int fallback) { return save.contains(key) ? save[key].get<int>() : fallback; };
    auto flag = [&](const std::string& key, bool fallback) {
        return save.contains(key) ? save[key].get<bool>() : fallback;
    };
    EXPECT_EQ(integer(keys::kCoin, -1), expected.GetInt(keys::kCoin, -1));
    for (const char* pattern : {keys::kGuanKaScore, keys::kGuanKaSet, keys::kGuanKaFan, keys::kGuanKaJiPin, keys::kGuanKaStar})
        EXPECT_EQ(integer(keys::Format(pattern, 1).c_str(), 0), expected.GetInt(keys::Format(pattern, 1), 0)) << pattern;
    EXPECT_EQ(flag(keys::Format(keys::kGuanKaLock, 2), true),
              expected.GetBool(keys::Format(keys::kGuanKaLock, 2), true));
    for (const char* counter : {keys::kCountFan, keys::kCountLiuJu, keys::kCountFanMoreThan9})
        EXPECT_EQ(integer(counter, 0), expected.GetInt(counter, 0)) << counter;
    EXPECT_EQ(flag(keys::kLastHu, false), expected.GetBool(keys::kLastHu, false));
    // The statistics counted every hand once, and the coin history ends at the balance.
    EXPECT_EQ(integer(keys::kStatsHands, 0), hands);
    EXPECT_EQ(integer(keys::Format(keys::kStatsLevelHands, 1).c_str(), 0), hands);
    EXPECT_EQ(integer(keys::kStatsWins, 0), wins);
    ASSERT_TRUE(save.contains(keys::kStatsCoins));
    const std::string coins = save[keys::kStatsCoins].get<std::string>();
    EXPECT_EQ(coins.substr(coins.rfind(',') + 1), std::to_string(integer(keys::kCoin, -1)));
    // Every achievement the hands' ends earned is stored; a win earns "any win" (2).
    for (const std::string& key : expected.Keys()) {
        if (key.rfind("cj_", 0) == 0) {
            EXPECT_TRUE(flag(key, false)) << key;
        }
    }
    EXPECT_EQ(flag(CommonFunction::GetChengJiu(2).szKey, false), wonAny);
    EXPECT_EQ(integer("guanka_1_star", 0), outcome.stars);

    if (outcome.passed) {
        // Back on the level map: level 1's stars and level 2 open.
        const nlohmann::json dump =
            ReadJson(options.workDir + "/run-" + std::to_string(report.runs.size()) + "-end.json");
        const nlohmann::json* level1 = nullptr;
        const nlohmann::json* level2 = nullptr;
        int sprites = 0;
        for (const auto& node : dump["nodes"]) {
            if (node["class"] != "GuanKaSprite") continue;
            if (++sprites == 1) level1 = &node;
            if (sprites == 2) level2 = &node;
        }
        ASSERT_TRUE(level1 && level2);
        EXPECT_EQ((*level2)["frame"], "gk_2.png");
        const auto& box = (*level1)["rect"];
        int gold = 0;
        for (const auto& node : dump["nodes"]) {
            if (node["frame"] != "gk_star.png") continue;
            const auto& r = node["rect"];
            const double cx = r[0].get<double>() + r[2].get<double>() / 2, cy = r[1].get<double>() + r[3].get<double>() / 2;
            gold += cx >= box[0].get<double>() && cx <= box[0].get<double>() + box[2].get<double>() &&
                    cy >= box[1].get<double>() && cy <= box[1].get<double>() + box[3].get<double>();
        }
        EXPECT_EQ(gold, outcome.stars);
        EXPECT_EQ(integer("guanka_1_set", -1), 0);
    } else {
        // Its hands ran out: more hands than any condition allows, level 2 still locked.
        EXPECT_GT(integer("guanka_1_set", 0), campaign::HandLimit(1));
        EXPECT_TRUE(flag("guanka_2_islock", true));
    }
}

// Every level of the campaign played for a few hands by the real program,
// one level a case so that the cases run side by side: its way from the main
// menu through the level map to the table, autoplay at the table, the result
// panels between hands. In the sanitizer build this is the whole game under
// AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer: no run may
// print a report (a report that ends the process fails the walk as well).
class CampaignLevelTest : public CampaignTest, public ::testing::WithParamInterface<int> {};

TEST_P(CampaignLevelTest, PlaysHandsWithoutAProblemReport) {
    const int level = GetParam();
    campaign::Options options;
    options.program = XUEZHAN_PROGRAM;
    options.dataDir = (root_ / "data").string();
    options.workDir = (root_ / "work").string();
    options.aiLevel = 4;
    options.seed = 100u + unsigned(level);
    options.firstLevel = options.lastLevel = level;
    options.runsPerLevel = 1;
    options.runSeconds = 150;  // game time: two or three hands
    options.coinsWanted = 9000;  // one shop video
    options.unlockOnGiveUp = false;
    const campaign::Report report = campaign::Walk(options);
    ASSERT_TRUE(report.failure.empty()) << report.failure;
    ASSERT_EQ(report.runs.size(), 1u);
    const campaign::Run& run = report.runs[0];
    std::ifstream err(options.workDir + "/run-1.err");
    const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: "})
        EXPECT_EQ(text.find(mark), std::string::npos) << "level " << level << ":\n" << text;
    EXPECT_EQ(run.videos, 1);
    // Hands were played to their end, and each one's record plays again to the table's totals.
    ASSERT_FALSE(run.hands.empty()) << "level " << level << ": no hand finished";
    for (const std::string& hand : run.hands) {
        bool won = false;
        Replayed(hand, &won);
    }
    std::printf("level %d: %zu hands\n", level, run.hands.size());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CampaignLevelTest, ::testing::Range(1, 13),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
