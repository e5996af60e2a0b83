// The tile ledger of the hand invariants on scripted hands that end with a
// tile still on offer: when the third win is taken on that tile, it is
// counted once; when the third winner self-draws another copy of its code
// after letting it pass, both copies are counted.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "tools/cli/HandInvariants.h"
#include "tools/cli/Replay.h"

namespace {

// Plays a fixture with the ledger checked after every step; the ledger's
// complaints, one per step.
std::vector<std::string> LedgerOf(const std::string& name, CGameLogical& logic) {
    engine::SetLogToStandardError(false);
    std::ifstream in(std::string(XUEZHAN_FIXTURES) + "/replay/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto scenario = replay::ParseScenario(text.str(), &error);
    EXPECT_TRUE(scenario.has_value()) << name << ": " << error;
    std::vector<std::string> complaints;
    if (!scenario) return complaints;
    invariants::TileLedger ledger;
    bool dealt = false;
    replay::Play(*scenario, logic, [&](const replay::Json&) {
        if (dealt) complaints.push_back(ledger.AfterStep(logic));
        dealt = true;
        ledger.BeforeStep(logic);
    });
    return complaints;
}

TEST(TileLedger, CountsTheTileOnOfferOnceWhetherOrNotTheLastWinTookIt) {
    struct Case {
        const char* fixture;
        int lastWinner;
        std::uint8_t state;  // its win: on the offer, or self-drawn beside it
    } cases[] = {
        {"third_win_ends_hand", 1, HU_DIANPAO},
        {"passed_discard_then_self_drawn_third_win", 0, HU_ZIMO},
    };
    for (const Case& c : cases) {
        CGameLogical logic;
        const std::vector<std::string> complaints = LedgerOf(c.fixture, logic);
        ASSERT_FALSE(complaints.empty()) << c.fixture;
        for (size_t step = 0; step < complaints.size(); ++step) EXPECT_EQ(complaints[step], "") << c.fixture << " step " << step;
        // The hand ended on the third win with a tile of the won code on offer.
        EXPECT_EQ(logic.sysPhase, PhaseSetOver) << c.fixture;
        EXPECT_EQ(logic.GetHuCurt()[c.lastWinner].nState, c.state) << c.fixture;
        EXPECT_EQ(logic.m_OutCard.nCard, logic.GetHuCurt()[c.lastWinner].nHuCard) << c.fixture;
    }
}

}  // namespace
