/*
 * Draws the result panel of a hand and, on its first showing, applies the hand to the stored data.
 * ShowLocalResult() is the main path: it loads the opponents, has ShowResult() rebuild the panel
 * through initForSet() and fill the seat blocks, adds the totals, applies the hand, and ends with
 * the coin change and the row about the run. The layout is measured from frame_, which each
 * rebuild replaces, so initForSet() must come before the texts are placed. applied_ guards the
 * stored data, while evaluation_ keeps the answer so that a second showing repeats the same
 * figures.
 */
#include "Classes/Layer/GameResult.h"

#include <algorithm>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/GameConfigs.h"
#include "Classes/Data/PlayerStats.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/GameMenu.h"
#include "Classes/Layer/ReviewPanel.h"
#include "Classes/Layer/TouchBands.h"
#include "Classes/Platform/PlatformHandler.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

using engine::Director;

namespace {

constexpr engine::Color3B kGold{255, 240, 0};
constexpr engine::Color3B kRose{255, 93, 116};
constexpr engine::Color3B kSky{108, 222, 255};
constexpr float kButtonScale = 0.75f;
constexpr float kButtonInset = 28.0f;  // from the frame's edge, clear of its border
constexpr float kButtonGap = 8.0f;
constexpr int kTag = 7;  // the panel's own labels and marks, rebuilt for each result

std::string Points(std::int64_t value) { return std::to_string(value) + "分"; }

}  // namespace

RunProgressView RunProgressOf(const HandEvaluation& evaluation, const GUAN_KA& level) {
    RunProgressView view;
    view.passed = evaluation.passed;
    view.stars = evaluation.stars;
    const GUANKA_STATS& run = evaluation.stats;
    // The star the run can still earn next, as the data layer answered it (the first while none is out of reach).
    const int grade = evaluation.nextStar.star != 0 ? evaluation.nextStar.star : 1;
    view.nextStar = grade;
    // Star 3 is measured by condition3_1, star 2 by condition2 and anything else by condition1; an
    // answer of 0 has already become 1 above, so it shows the first star's targets.
    const GUAN_KA_CONDITION& next = grade == 3 ? level.condition3_1 : grade == 2 ? level.condition2 : level.condition1;
    view.score = run.nScore, view.scoreTarget = next.nScore;
    view.hands = run.nSet, view.handLimit = next.nSet;
    view.fan = run.nFan, view.fanTarget = next.nFan;
    view.topHands = run.nJiPin, view.topTarget = next.nJiPin;
    return view;
}

std::unique_ptr<GameResult> GameResult::create(GameMenu* menu, int gameType) {
    auto panel = std::make_unique<GameResult>(menu);
    panel->initWithGameType(gameType);
    return panel;
}

GameResult::GameResult(GameMenu* menu) : menu_ui::ModalLayer({0, 0, 0, 150}, touch_bands::kResult), menu_(menu) {
    // Every table builds its panel: the result screens are counted here.
    if (GameConfigs::getInstance()->CountScreenForInterstitial(InterstitialScreen::Result))
        PlatformHandler::getInstance()->showInterstitialAd();
}

bool GameResult::initWithGameType(int gameType) {
    gameType_ = gameType;
    SetVisible(false);
    return true;
}

void GameResult::initForSet() {
    // Everything goes, including the old frame, buttons and reviewer, so a repeated showing does
    // not stack labels; frame_ is set anew below before it is read.
    RemoveAllChildren();
    const engine::Size win = Director::Instance().WinSize();
    menu_ui::EnsureFrames("return.png", "Image/MJ_new/mjtt.plist");
    menu_ui::EnsureFrames("mark_hu.png", "Image/MJ_new/mjtt.plist");
    auto frame = engine::Sprite::Create(menu_ui::IsTablet() ? "Image/MJ_new/frame_js_ipad.png"
                                                            : "Image/MJ_new/frame_js.png");
    frame->SetPosition(win.width * 0.5f, win.height * 0.5f);
    frame_ = AddChild(std::move(frame), 0);
    engine::Menu* menu = AddControls(3);
    // The two buttons inside the frame, in its bottom-right corner right of
    // the totals, "回放" above the way back: smaller than elsewhere, as the
    // corner is small.
    const engine::Size frameSize = frame_->ContentSize();
    // The corner is measured from the window's centre: with a window 960 wide and a frame 800
    // wide, right is 480 + 400 - 28 = 852.
    const float right = 0.5f * win.width + 0.5f * frameSize.width - kButtonInset;
    const float bottom = 0.5f * win.height - 0.5f * frameSize.height + kButtonInset;
    auto close = menu_ui::FrameButton("return.png", "return_2.png", [this](engine::MenuItem*) { menuHideCallback(); });
    close->SetScale(kButtonScale);
    // ContentSize() is used as the unscaled size, so the scale is applied by hand. A picture 100
    // wide takes 75, and its centre then lies 37.5 left of the inset edge.
    const engine::Size closeSize{close->ContentSize().width * kButtonScale, close->ContentSize().height * kButtonScale};
    close->SetPosition(right - 0.5f * closeSize.width, bottom + 0.5f * closeSize.height);
    close->SetName("result-close");
    // Copied now because the button is moved into the menu on the next line, and the two buttons
    // above it are placed from this point.
    const engine::Vec2 closeAt = close->Position();
    menu->AddItem(std::move(close));
    // "回放": the replay viewer on the hand just played.
    menu_ui::EnsureFrames("replay_result.png", "Image/MJ_new/mjtt.plist");
    auto replay = menu_ui::FrameButton("replay_result.png", "replay_result_2.png",
                                       [this](engine::MenuItem*) { menuReplayCallback(); });
    replay->SetScale(kButtonScale);
    replay->SetPosition(closeAt.x, closeAt.y + closeSize.height + kButtonGap);
    replay->SetName("result-replay");
    replay->SetVisible(menu_ && menu_->HasReplay(true));
    const engine::Vec2 replayAt = replay->Position();
    const float replayWidth = replay->ContentSize().width;
    menu->AddItem(std::move(replay));
    // "复盘" above it, clear of the totals' columns: the coach's review of the
    // hand just played, with a progress bar left of the buttons, then the
    // viewer on the hand with it.
    const engine::Vec2 reviewAt{replayAt.x, replayAt.y + closeSize.height + kButtonGap};
    // The review button below captures this raw pointer. Both hang under the panel, the button
    // through its menu, and go together when initForSet() clears the children.
    ResultReview* reviewer = AddChild(
        ResultReview::create(
            [this]() -> std::optional<HandRecord> {
                return menu_ && menu_->table() ? menu_->table()->ThisHandRecord() : std::nullopt;
            },
            [this] { return menu_ && menu_->ShowReplay(true); }, {reviewAt.x - 0.5f * replayWidth - 16.0f - ResultReview::kBarWidth, reviewAt.y}),
        4);
    auto review = ReviewPanel::TextButton("复盘", "result-review", [reviewer](engine::MenuItem*) { reviewer->Start(); });
    review->SetPosition(reviewAt.x, reviewAt.y);
    review->SetVisible(menu_ && menu_->HasReplay(true));
    menu->AddItem(std::move(review));
}

// Returns the label that the panel now owns, so callers can still set a name, an anchor or a
// scale. An empty text makes a label too.
engine::Label* GameResult::AddText(std::string text, float x, float y, engine::Color3B color, float size) {
    auto label = menu_ui::MakeLabel(std::move(text), "Thonburi", size, color);
    label->SetPosition(x, y);
    return AddChild(std::move(label), 3, kTag);
}

std::string GameResult::GetUserName(int seat) const {
    if (seat == 0) return CommonFunction::kHumanName;
    // opponents_ starts at seat 1, so seat 3 reads entry 2. The entries are filled by
    // ShowLocalResult(); before that they are only value-initialised.
    if (seat < 1 || seat > OPPONENT_COUNT) return {};
    return opponents_[seat - 1].szName;
}

std::string GameResult::CoinText(int coins) {
    if (coins > 0) return "(游戏币+" + std::to_string(coins) + ")";
    if (coins == 0) return "(游戏币+0)";
    return "(游戏币" + std::to_string(coins) + ")";
}

void GameResult::ShowResult(const HandResultView& result) {
    initForSet();
    const engine::Size win = Director::Instance().WinSize();
    const float W = win.width, H = win.height, Xc = 0.5f * W;
    const float fw = frame_->ContentSize().width, fh = frame_->ContentSize().height;
    const float size = menu_ui::ByDev(12);
    for (int i = 0; i < GAME_PLAYER; ++i) {
        // Each seat's block has an upper line r1 and a lower line r2, and the blocks are 0.135 of
        // the frame height apart. Seat 0 has them at 0.37 and 0.31 above the centre, seat 3 at
        // 0.035 and 0.095 below it.
        const float r1 = 0.5f * H + (0.37f - 0.135f * i) * fh;
        const float r2 = 0.5f * H + (0.31f - 0.135f * i) * fh;
        const HU_CURT& hu = result.huCurt[i];
        AddText(GetUserName(i), Xc - 0.35f * fw, r1, engine::kWhite, size);

        const char* mark = nullptr;
        // The test for 4 fan comes first because such a win would also match one of the two below.
        // This mark does not tell a self-drawn win from one on a discard, so the note further down
        // says it for self-drawn hands of 4 fan or more.
        if (result.fan[i] >= 4 && (hu.nState == HU_ZIMO || hu.nState == HU_DIANPAO)) mark = "mark_jipin.png";
        else if (hu.nState == HU_ZIMO) mark = "mark_zimo.png";
        else if (hu.nState == HU_DIANPAO) mark = "mark_hu.png";
        if (mark) {
            auto sprite = engine::Sprite::CreateWithFrameName(mark);
            sprite->SetScale(0.7f);
            sprite->SetPosition(Xc - 0.231f * fw, r1);
            AddChild(std::move(sprite), 3, kTag);
        }

        // A win on a discard names its first payer, when there is a valid one.
        std::string note;
        if (hu.nState == HU_DIANPAO && hu.nPayerCount > 0 && hu.nPayer[0] < GAME_PLAYER) {
            std::string payer = GetUserName(hu.nPayer[0]);
            engine::Label* name = AddText(payer, Xc - 0.105f * fw, r1, kRose, size);
            name->SetAnchorPoint({0.0f, 0.5f});
            note = "放炮";
        } else if (hu.nState == HU_DIANPAO) {
            engine::DebugLog("GameResult: seat %d won on a discard without a valid payer (%d)", i,
                             hu.nPayerCount > 0 ? hu.nPayer[0] : -1);
        } else if (hu.nState == HU_ZIMO && result.fan[i] >= 4) {
            note = "自摸";
        }
        AddText(note, 0.51f * W, r1, kGold, size);
        AddText("刮风下雨", Xc + 0.158f * fw, r1, kRose, size);
        AddText(Points(result.gangScore[i]), Xc + 0.263f * fw, r1, kGold, size);
        AddText("计", Xc + 0.336f * fw, 0.5f * H + (0.34f - 0.135f * i) * fh, kSky, size);
        AddText(std::to_string(result.fan[i]) + "番", Xc + 0.399f * fw, r2, kGold, size);

        std::string detail;
        const std::uint8_t state = result.playerData[i].nState;
        // Names the seats that are not in this state themselves: with seats 0 and 2 in it, both
        // their lines name seats 1 and 3. The branches exclude each other, so a seat gets at most
        // one kind of detail.
        if (state == PLAYER_HUAZHU) {
            detail = "花猪给 ";
            for (int j = 0; j < GAME_PLAYER; ++j)
                if (result.playerData[j].nState != PLAYER_HUAZHU) detail += GetUserName(j) + " ";
            detail += Points(result.huaZhuScore[i]);
        } else if (state == PLAYER_NOJIAO && result.daJiaoScore[i] != 0) {
            detail = "大叫给 ";
            for (int j = 0; j < GAME_PLAYER; ++j)
                if (result.huCurt[j].nState == HU_TING) detail += GetUserName(j) + " ";
            detail += Points(result.daJiaoScore[i]);
        } else if (state == PLAYER_HU) {
            const int count = hu.nMethodCount < MAX_HU_METHOD ? hu.nMethodCount : MAX_HU_METHOD;
            if (hu.nMethodCount > MAX_HU_METHOD)
                engine::DebugLog("GameResult: seat %d lists %d win methods; the first %d are shown", i,
                                 hu.nMethodCount, MAX_HU_METHOD);
            for (int k = 0; k < count; ++k) {
                std::string text = CommonFunction::HuTypeToString(hu.nMethod[k]);
                if (text.empty()) continue;
                if (!detail.empty()) detail += " ";
                detail += text;
            }
        }
        engine::Label* line = AddText(detail, Xc - 0.105f * fw, r2, engine::kWhite, size);
        line->SetAnchorPoint({0.0f, 0.5f});
        // A long line (many methods, three names) is narrowed to end before the tally column.
        const float room = 0.4f * fw, width = line->ContentSize().width;
        // Only the width shrinks, towards the left anchor. With a frame 800 wide the room is 320,
        // so a line of 400 is scaled to 0.8; shorter lines are left as they are.
        if (width > room) line->SetScaleX(room / width);
    }
}

void GameResult::ShowLocalResult(const HandResultView& result) {
    engine::SettingsStore& store = engine::SettingsStore::Shared();
    const int guanKa = store.GetInt(settings_keys::kCurrentGuanKa, 0);
    // Loaded before ShowResult() needs the names, and only while the hand is not yet applied: a
    // later showing keeps the opponents who played it, whatever the stored data holds by then.
    if (!applied_) opponents_ = CommonFunction::GetPlayersByGuan(guanKa);
    ShowResult(result);

    const engine::Size win = Director::Instance().WinSize();
    const float H = win.height, Xc = 0.5f * win.width;
    const float fw = frame_->ContentSize().width, fh = frame_->ContentSize().height;
    const float size = menu_ui::ByDev(12), big = menu_ui::ByDev(13);
    for (int i = 0; i < GAME_PLAYER; ++i) {
        const float r1 = 0.5f * H + (0.37f - 0.135f * i) * fh;
        // The figure on the seat's upper line is the sum of both scores, while the da-jiao note in
        // the block shows its part alone.
        AddText(Points(result.setWinScore[i] + result.daJiaoScore[i]), Xc + 0.399f * fw, r1, kGold, size);
        // The totals form two columns and two rows: seat 3 gets column 1 and row 1. Seat 0's score
        // sits further left than the pattern gives, at 0.2 instead of 0.15, which leaves room for
        // the coin text on the same row.
        const float column = static_cast<float>(i % 2), row = static_cast<float>(i / 2);
        const float y = 0.5f * H - (0.31f + 0.08f * row) * fh;
        AddText(GetUserName(i), Xc - (0.3f - 0.4f * column) * fw, y, engine::kWhite, big);
        const float x = i == 0 ? Xc - 0.2f * fw : Xc - (0.15f - 0.4f * column) * fw;
        AddText(Points(result.score[i].lScore), x, y, kGold, big);
    }

    // The hand changes the stored data once per table, however often the panel is shown.
    if (!applied_) {
        // Set before the data is touched, so a nested call from the menu would only redraw.
        applied_ = true;
        if (guanKa == 0) engine::DebugLog("GameResult: no current level; the hand changes no level's record");
        evaluation_ = CommonFunction::ApplyHandResult(result.ToHandResult(), result.ToStatsHand(guanKa, 0));
        if (menu_) {
            menu_->HideInfoMsg();
            menu_->showCJ(evaluation_.chengJiu);
        }
        if (evaluation_.passed) {
            passed_ = true;
            const PassReport& report = evaluation_.passReport;
            CommonFunction::sendStatistic(report.hands, report.guanKa, report.coins);
        }
        if (menu_) menu_->SetPassed(passed_);
        const char* sound = "sound/through.mp3";
        // A pass has its own sound. Otherwise the sign of the human's total decides, not the score
        // of this hand: 12 plays complete, 0 plays end and -12 plays failed.
        if (!passed_) {
            const std::int64_t s = result.score[0].lScore;
            sound = s > 0 ? "sound/complete.mp3" : s == 0 ? "sound/end.mp3" : "sound/failed.mp3";
        }
        engine::AudioEngine::Instance().PlayEffect(sound);
    } else {
        engine::DebugLog("GameResult: the hand's result was applied already; shown again only");
    }
    AddText(CoinText(evaluation_.coinChange), Xc - 0.06f * fw, 0.5f * H - 0.31f * fh, kGold, big);
    // With no current level, or one not marked valid, there are no targets to measure against and
    // the row stays empty.
    if (const GUAN_KA level = CommonFunction::GetGuanKa(guanKa); guanKa > 0 && level.bValid)
        ShowRunProgress(RunProgressOf(evaluation_, level));
    SetVisible(true);
}

std::string GameResult::ProgressText(const RunProgressView& view) {
    static const char* const kGoals[] = {"一星目标", "二星目标", "三星目标"};
    std::string text = kGoals[view.nextStar >= 2 && view.nextStar <= 3 ? view.nextStar - 1 : 0];
    auto item = [&text](const char* what, int value, int target) {
        // A target of 0 drops the item: for nextStar 2 with score 45 of 60, hands 3 of 8 and no
        // other target, the text is "二星目标  积分 45/60  局数 3/8".
        if (target != 0) text += std::string("  ") + what + " " + std::to_string(value) + "/" + std::to_string(target);
    };
    item("积分", view.score, view.scoreTarget);
    item("局数", view.hands, view.handLimit);
    item("番数", view.fan, view.fanTarget);
    item("极品", view.topHands, view.topTarget);
    return text;
}

void GameResult::ShowRunProgress(const RunProgressView& view) {
    const engine::Size win = Director::Instance().WinSize();
    const float H = win.height, Xc = 0.5f * win.width;
    const float fh = frame_->ContentSize().height;
    // The free row under the four seats' blocks.
    const float y = 0.5f * H - 0.19f * fh;
    if (!view.passed) {
        AddText(ProgressText(view), Xc, y, kSky, menu_ui::ByDev(11))->SetName("result-progress");
        return;
    }
    engine::Label* title = AddText(kPassedText, Xc - 60.0f, y, kGold, menu_ui::ByDev(13));
    title->SetName("result-passed");
    // The level map's stars: a dark star in each place, the earned ones gold on top.
    menu_ui::EnsureFrames("gk_star.png", "Image/GK_new/guanka.plist");
    // The stars start right of the title's edge. With the title centred at 420 and 120 wide, they
    // are centred at 516, 560 and 604.
    const float first = title->Position().x + 0.5f * title->ContentSize().width + 36.0f;
    for (int i = 0; i < 3; ++i) {
        const float x = first + 44.0f * float(i);
        auto dark = engine::Sprite::CreateWithFrameName("gk_star_dark.png");
        dark->SetScale(1.4f);
        dark->SetPosition(x, y);
        AddChild(std::move(dark), 3, kTag);
        if (i >= view.stars) continue;
        auto gold = engine::Sprite::CreateWithFrameName("gk_star.png");
        gold->SetScale(1.4f);
        gold->SetPosition(x, y);
        AddChild(std::move(gold), 4, kTag);
    }
}

// Does not look at applied_ or evaluation_, so each call records and reports a pass by itself.
void GameResult::PassGuan(const GUANKA_STATS& stats) {
    passed_ = true;
    const PassReport report = CommonFunction::PassGuan(stats);
    CommonFunction::sendStatistic(report.hands, report.guanKa, report.coins);
}

void GameResult::menuReplayCallback() {
    if (menu_) menu_->ShowReplay(true);
}

void GameResult::menuHideCallback() {
    SetVisible(false);
    if (menu_) menu_->onResultHide();
}

std::vector<std::string> GameResult::Texts() const {
    std::vector<std::string> texts;
    // Looks at direct children only: captions inside the menu's buttons are not listed, while
    // empty notes are.
    for (engine::Node* child : Children())
        if (auto* label = dynamic_cast<engine::Label*>(child)) texts.push_back(label->String());
    return texts;
}
