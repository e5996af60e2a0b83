// GameResult: the result panel at the end of a hand.
//
// Shows one block per seat (name, win mark, the payer of a win on a discard,
// the kong scores, the hand score, the fan, the win methods or the hua-zhu
// and da-jiao notes), the seats' totals and the human's coin change; and
// applies the hand to the stored data exactly once per table, through the
// data layer's evaluation (CommonFunction::EvaluateHandResult): coins, the
// level's totals, the opponents' scores, the end-of-hand achievements, the
// stars and the next level's lock. Building the panel counts a result screen
// for the interstitial advertisements. Owned by the in-game menu; modal while
// visible.
#pragma once

#include <string_view>

#include <memory>
#include <string>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Layer/HandResultView.h"
#include "Classes/Layer/MenuWidgets.h"

class GameMenu;

// What the panel says of the level's run after the hand, as plain values: a
// pass with its stars, or the run's totals against the first star's targets
// (a target of 0 is no condition and is not shown).
struct RunProgressView {
    bool passed = false;
    int stars = 0;  // earned by the pass, 1 to 3
    int nextStar = 1;  // the grade the targets below give, while the level is not passed
    int score = 0, scoreTarget = 0;
    int hands = 0, handLimit = 0;
    int fan = 0, fanTarget = 0;
    int topHands = 0, topTarget = 0;
};

// The view of what the data layer answered for the hand, in the level played.
RunProgressView RunProgressOf(const HandEvaluation& evaluation, const GUAN_KA& level);

class GameResult : public menu_ui::ModalLayer {
public:
    std::string_view ClassName() const override { return "GameResult"; }
    static std::unique_ptr<GameResult> create(GameMenu* menu, int gameType = 0);
    explicit GameResult(GameMenu* menu);

    // Keeps the type and hides the panel.
    virtual bool initWithGameType(int gameType);
    // The frame and the close button only.
    void initForSet();
    // The seat blocks of the hand.
    void ShowResult(const HandResultView& result);
    // The whole result: applied to the stored data (the first time only),
    // shown, and the panel made visible.
    void ShowLocalResult(const HandResultView& result);

    // The pass and its stars (gold on dark, as on the level map), or the
    // run's progress towards the first star, in the row under the seats.
    void ShowRunProgress(const RunProgressView& view);
    // The progress line of a run that has not passed ("一星目标  积分 45/60  局数 3/8").
    static std::string ProgressText(const RunProgressView& view);
    static constexpr const char* kPassedText = "恭喜过关！";

    // The human's name (CommonFunction::kHumanName) for seat 0, else the name of the level's opponent at that seat;
    // empty for a seat that is not 1 to 3.
    std::string GetUserName(int seat) const;
    // Records a pass of the level (see CommonFunction::PassGuan) and reports it.
    void PassGuan(const GUANKA_STATS& stats);

    virtual void menuHideCallback();
    // "回放": the hand just played in the replay viewer, over the panel.
    virtual void menuReplayCallback();

    bool IsPassed() const { return passed_; }
    bool IsApplied() const { return applied_; }
    const HandEvaluation& Evaluation() const { return evaluation_; }
    // The texts of the panel's labels in building order, for tests and the dump.
    std::vector<std::string> Texts() const;

    // The coin change text: "(游戏币+N)", "(游戏币+0)" or "(游戏币-N)".
    static std::string CoinText(int coins);

private:
    engine::Label* AddText(std::string text, float x, float y, engine::Color3B color, float size);
    GameMenu* menu_;
    int gameType_ = 0;
    bool passed_ = false;
    bool applied_ = false;
    HandEvaluation evaluation_;
    std::array<PLAYER, OPPONENT_COUNT> opponents_{};
    engine::Sprite* frame_ = nullptr;
};
