// The result panel: every seat's lines, the coin text, the hand applied once
// through the data layer (coins, stars and the next level's lock as the data
// layer's own evaluation gives them), sounds, and the way on.
#include "tests/Layer/MenuTestSupport.h"

#include <algorithm>

#include "Classes/Data/CommonFunction.h"

namespace {
using namespace menutest;
namespace keys = settings_keys;

using GameResultTest = MenuTest;

// The level's opponents: 美美 (2), 小坏 (3), 虎小帅 (7).
void SeatOpponents(engine::SettingsStore& store) {
    const int ids[3] = {2, 3, 7};
    for (int slot = 0; slot < 3; ++slot) store.SetInt(settings_keys::PlayerKey(keys::kPlayerWord, 1, slot), ids[slot]);
}

void Win(HandResultView& view, int seat, std::uint8_t how, int fan, std::vector<std::uint8_t> methods,
         std::vector<std::uint8_t> payers) {
    view.huCurt[seat].nState = how;
    view.fan[seat] = static_cast<std::uint8_t>(fan);
    view.huCurt[seat].nMethodCount = static_cast<std::uint8_t>(methods.size());
    std::copy(methods.begin(), methods.end(), view.huCurt[seat].nMethod);
    view.huCurt[seat].nPayerCount = static_cast<std::uint8_t>(payers.size());
    std::copy(payers.begin(), payers.end(), view.huCurt[seat].nPayer);
    view.playerData[seat].nState = PLAYER_HU;
}

void Totals(HandResultView& view, std::initializer_list<std::int64_t> totals) {
    int seat = 0;
    for (std::int64_t total : totals) view.score[seat++].lScore = total;
}

// The human wins self-drawn with 5 fan; seat 1 wins on seat 2's discard.
HandResultView HumanWins() {
    HandResultView view;
    Win(view, 0, HU_ZIMO, 5, {METHOD_QING_YI_SE, METHOD_GEN, METHOD_GANG_KAI}, {1, 2, 3});
    Win(view, 1, HU_DIANPAO, 1, {METHOD_PING_HU}, {2});
    Totals(view, {108, 6, -60, -54});
    view.setWinScore[0] = 96;
    view.gangScore[0] = 12;
    view.setWinScore[1] = 6;
    view.endReason = END_HU;
    return view;
}

// The wall ran out: the human is hua zhu, seat 2 not ready, seats 1 and 3 ready.
HandResultView WallRanOut() {
    HandResultView view;
    view.playerData[0].nState = PLAYER_HUAZHU;
    view.huaZhuScore[0] = -48;
    view.huCurt[1].nState = HU_TING;
    view.huCurt[3].nState = HU_TING;
    view.fan[1] = 2;
    view.playerData[2].nState = PLAYER_NOJIAO;
    view.daJiaoScore[2] = -12;
    view.daJiaoScore[1] = 6;
    view.daJiaoScore[3] = 6;
    Totals(view, {-48, 22, -12, 38});
    view.endReason = END_NO_CARD;
    return view;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(GameResultTest, SeatLinesOfAWonHand) {
    SeatOpponents(Store());
    GameMenu* menu = MakeMenu();
    menu->ShowResult(HumanWins());
    GameResult* panel = menu->GetResult();
    ASSERT_TRUE(panel->IsVisible());
    const std::vector<std::string> texts = panel->Texts();
    for (const char* text : {"我", "美美", "小坏", "虎小帅", "自摸", "放炮", "清一色3番 根1番 杠开1番", "平胡1番", "5番",
                             "1番", "12分", "108分", "-60分", "-54分", "(游戏币+18000)", "刮风下雨", "计"})
        EXPECT_TRUE(Has(texts, text)) << text;
    // The top-hand mark on the human's block, the plain win mark on seat 1's.
    std::vector<std::string> marks;
    for (auto* sprite : screentest::FindAll<engine::Sprite>(panel, true))
        if (sprite->DisplayFrame() && sprite->DisplayFrame()->name.rfind("mark_", 0) == 0)
            marks.push_back(sprite->DisplayFrame()->name);
    EXPECT_EQ(marks, (std::vector<std::string>{"mark_jipin.png", "mark_hu.png"}));
    EXPECT_EQ(menu->MenuState(), GameMenu::kStateHeld);
    EXPECT_TRUE(Store().GetBool(keys::kContinueSet, false));
}

TEST_F(GameResultTest, HuaZhuAndDaJiaoLines) {
    SeatOpponents(Store());
    GameMenu* menu = MakeMenu();
    menu->ShowResult(WallRanOut());
    const std::vector<std::string> texts = menu->GetResult()->Texts();
    EXPECT_TRUE(Has(texts, "花猪给 美美 小坏 虎小帅 -48分"));
    EXPECT_TRUE(Has(texts, "大叫给 美美 虎小帅 -12分"));
    EXPECT_TRUE(Has(texts, "(游戏币-8000)"));
    // Seat 1's hand score: its set win and da-jiao scores.
    EXPECT_TRUE(Has(texts, "6分"));
    // A ready seat has a fan count but no win: no mark.
    for (auto* sprite : screentest::FindAll<engine::Sprite>(menu->GetResult(), true)) {
        if (!sprite->DisplayFrame()) continue;
        EXPECT_NE(sprite->DisplayFrame()->name.rfind("mark_", 0), 0u);
    }
}

TEST_F(GameResultTest, BadRecordsReadNothingOutOfRange) {
    SeatOpponents(Store());
    HandResultView view;
    // Twelve methods claimed, ten slots: the bytes after the slots are never read as methods.
    Win(view, 0, HU_ZIMO, 3, std::vector<std::uint8_t>(10, METHOD_PING_HU), {});
    view.huCurt[0].nMethodCount = 12;
    view.huCurt[0].nPayerCount = METHOD_PING_HU;
    // A win on a discard with payer 255.
    Win(view, 2, HU_DIANPAO, 1, {METHOD_PING_HU}, {255});
    GameMenu* menu = MakeMenu();
    menu->ShowResult(view);
    const std::vector<std::string> texts = menu->GetResult()->Texts();
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += i ? " 平胡1番" : "平胡1番";
    EXPECT_TRUE(Has(texts, ten));
    EXPECT_FALSE(Has(texts, "放炮"));
    EXPECT_TRUE(Log().Contains("GameResult: seat 2 won on a discard without a valid payer (255)"));
}

TEST_F(GameResultTest, CoinTextIsTheNominalChange) {
    const struct {
        std::int64_t score;
        const char* text;
    } cases[] = {{5, "(游戏币+0)"}, {6, "(游戏币+1000)"}, {11, "(游戏币+1000)"}, {-5, "(游戏币+0)"},
                 {-6, "(游戏币-1000)"}, {-13, "(游戏币-2000)"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameResult::CoinText(CommonFunction::HandCoins(c.score)), c.text) << c.score;
    }
    // With 500 coins a loss of 3000 shows its nominal change and leaves 0.
    Store().SetInt(keys::kCoin, 500);
    HandResultView view;
    Totals(view, {-18, 6, 6, 6});
    GameMenu* menu = MakeMenu();
    menu->ShowResult(view);
    EXPECT_TRUE(Has(menu->GetResult()->Texts(), "(游戏币-3000)"));
    EXPECT_EQ(Coins(), 0);
}

// Sets up the same stored state in whatever store is shared.
void PrepareRun(engine::SettingsStore& store) {
    SeatOpponents(store);
    store.SetInt(keys::kCurrentGuanKa, 1);
    store.SetInt(keys::kCoin, 5000);
    store.SetInt("guanka_1_set", 1);
    store.SetInt("guanka_1_score", 6);
    for (int slot = 0; slot < 3; ++slot) store.SetInt(settings_keys::PlayerKey(keys::kPlayerScoreWord, 1, slot), 10);
}

TEST_F(GameResultTest, TheHandIsAppliedOnceAsTheDataLayerEvaluatesIt) {
    for (const HandResultView& hand : {HumanWins(), WallRanOut()}) {
        // What the data layer alone makes of the hand.
        screentest::ResetProcess();
        PrepareRun(Store());
        const HandEvaluation expected = CommonFunction::EvaluateHandResult(hand.ToHandResult());
        const int coins = Coins();
        const GUANKA_STATS stats = CommonFunction::GetGuanKaStats(1);
        const GUANKA_STATS next = CommonFunction::GetGuanKaStats(2);
        const auto players = CommonFunction::GetPlayersByGuan(1);

        // The panel, shown twice.
        SetUp();
        PrepareRun(Store());
        GameMenu* menu = MakeMenu();
        menu->ShowResult(hand);
        menu->GetResult()->menuHideCallback();
        menu->ShowResult(hand);
        EXPECT_EQ(Coins(), coins);
        EXPECT_EQ(menu->GetResult()->Evaluation().coinChange, expected.coinChange);
        const GUANKA_STATS shown = CommonFunction::GetGuanKaStats(1);
        EXPECT_EQ(shown.nStar, stats.nStar);
        EXPECT_EQ(shown.nSet, stats.nSet);
        EXPECT_EQ(shown.nScore, stats.nScore);
        EXPECT_EQ(CommonFunction::GetGuanKaStats(2).bLock, next.bLock);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(CommonFunction::GetPlayersByGuan(1)[slot].lScore, players[slot].lScore);
        EXPECT_EQ(menu->IsPassed(), expected.passed);
        EXPECT_EQ(menu->GetResult()->IsPassed(), expected.passed);
        EXPECT_TRUE(Log().Contains("GameResult: the hand's result was applied already; shown again only"));
        // One sound, for the first showing.
        std::vector<std::string> sounds;
        for (const auto& event : Audio().EffectsPlayed()) sounds.push_back(event.file);
        EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(),
                                [](const std::string& s) { return s.rfind("sound/", 0) == 0 && s != "sound/get.mp3"; }),
                  1);
        EXPECT_TRUE(Has(sounds, expected.passed ? "sound/through.mp3" : "sound/failed.mp3"));
    }
}

TEST_F(GameResultTest, APassOpensTheNextLevelAndLeadsToTheLevelMap) {
    SeatOpponents(Store());
    GameMenu* menu = MakeMenu();
    menu->ShowResult(HumanWins());
    EXPECT_TRUE(menu->IsPassed());
    EXPECT_EQ(CommonFunction::GetGuanKaStats(1).nStar, 3);
    EXPECT_EQ(CommonFunction::GetGuanKaStats(1).nSet, 0);
    EXPECT_EQ(CommonFunction::GetGuanKaStats(2).bLock, 0);
    // The pass is reported with the hands, the level and the balance (after the hand's 18000).
    bool reported = false;
    for (const std::string& line : Log().Lines())
        reported = reported || line.find("?count=1&version=1&amount=23000") != std::string::npos;
    EXPECT_TRUE(reported);
    // The end-of-hand achievements go to the popup: 16, 17, 18 for 5 fan.
    Advance(0.1);
    EXPECT_TRUE(menu->GetShowCJ()->IsBusy());
    EXPECT_EQ(menu->GetShowCJ()->QueuedCount(), 2u);
    menu->GetResult()->menuHideCallback();
    TapButton(menu, "start_map.png");
    EXPECT_EQ(LeadsTo(), 100 + TARGET_GUANKA);
}

// The panel of the hand that passes says so with the stars earned, gold on
// dark as on the level map; the start button then reads as the way back to
// the map and the good-cards start is not offered. A hand that does not pass
// shows the run against the first star's targets.
TEST_F(GameResultTest, ThePanelTellsThePassWithItsStarsOrTheRunsProgress) {
    const GUAN_KA level = CommonFunction::GetGuanKa(1);
    ASSERT_TRUE(level.bValid);
    struct Case {
        const char* what;
        int scoreBefore, handsBefore;
        std::int64_t total;  // the human's total of the hand
        int stars;           // 0: no pass
    };
    const Case cases[] = {
        {"a win that passes with three stars", 0, 0, 108, 3},
        {"a loss early in the run", 10, 2, -12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SeatOpponents(Store());
        Store().SetInt("guanka_1_score", c.scoreBefore);
        Store().SetInt("guanka_1_set", c.handsBefore);
        HandResultView hand = c.stars ? HumanWins() : WallRanOut();
        hand.score[0].lScore = c.total;
        GameMenu* menu = MakeMenu();
        menu->ShowResult(hand);
        GameResult* panel = menu->GetResult();
        ASSERT_EQ(panel->Evaluation().passed, c.stars != 0);
        const std::vector<std::string> texts = panel->Texts();
        const bool saysPassed = std::find(texts.begin(), texts.end(), GameResult::kPassedText) != texts.end();
        EXPECT_EQ(saysPassed, c.stars != 0);
        int gold = 0, dark = 0;
        for (auto* star : screentest::FindAll<engine::Sprite>(panel, true)) {
            if (!star->DisplayFrame()) continue;
            gold += star->DisplayFrame()->name == "gk_star.png";
            dark += star->DisplayFrame()->name == "gk_star_dark.png";
        }
        EXPECT_EQ(gold, c.stars);
        EXPECT_EQ(dark, c.stars ? 3 : 0);
        if (c.stars == 0) {
            // Only the targets the level sets are named; the lost hand adds no fan.
            const GUAN_KA_CONDITION& first = level.condition1;
            std::string progress = "一星目标";
            if (first.nScore != 0)
                progress += "  积分 " + std::to_string(c.scoreBefore + c.total) + "/" + std::to_string(first.nScore);
            if (first.nSet != 0)
                progress += "  局数 " + std::to_string(c.handsBefore + 1) + "/" + std::to_string(first.nSet);
            if (first.nFan != 0) progress += "  番数 0/" + std::to_string(first.nFan);
            ASSERT_NE(progress, "一星目标") << "level 1 sets no target";
            bool shown = false;
            for (const std::string& text : texts) shown |= text.rfind(progress, 0) == 0;
            EXPECT_TRUE(shown) << progress;
        }
        // Closed: the way on.
        panel->menuHideCallback();
        EXPECT_EQ(Button(menu, "start_map.png") != nullptr, c.stars != 0);
        EXPECT_EQ(Button(menu, "start2.png") != nullptr, c.stars == 0);
        EXPECT_EQ(Button(menu, "btn_cardstart_1.png") != nullptr, c.stars == 0);
    }
}

TEST(RunProgressText, ShowsOnlyTheTargetsThatAreConditions) {
    RunProgressView view;
    view.score = 45, view.scoreTarget = 60, view.hands = 3, view.handLimit = 8;
    EXPECT_EQ(GameResult::ProgressText(view), "一星目标  积分 45/60  局数 3/8");
    view.fan = 5, view.fanTarget = 10, view.topHands = 0, view.topTarget = 1;
    EXPECT_EQ(GameResult::ProgressText(view), "一星目标  积分 45/60  局数 3/8  番数 5/10  极品 0/1");
}

TEST_F(GameResultTest, EveryPanelCountsAResultScreenForInterstitials) {
    TestHost host;
    GameConfigs::getInstance()->initOnlineKey(2, 5, 5);
    for (int table = 0; table < 4; ++table) {
        screentest::ResetProcess();
        GameConfigs::getInstance()->initOnlineKey(2, 5, 5);
        GameConfigs::getInstance()->setResultNum(table);
        auto panel = GameResult::create(nullptr, 0);
    }
    int interstitials = 0;
    for (const std::string& message : host.messages)
        if (message.find("showInterstitialAd") != std::string::npos) ++interstitials;
    EXPECT_EQ(interstitials, 3);  // counters 0->1 no; 1->2, 2->3, 3->4 yes
}

}  // namespace
