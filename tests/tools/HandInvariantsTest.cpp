// The invariants simulate and the random-play tests check after every step:
// the tile ledger finds a tile too many, too few or invalid wherever it is,
// also in the parts it counts from what it saw before (the undrawn wall, the
// older discards), and the score balance.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Logic/GameLogical.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tools/cli/HandInvariants.h"
#include "tools/cli/Replay.h"

namespace {

// A dealt hand played a few discards in, with a ledger that has checked it.
struct Played {
    Played() {
        engine::SetLogToStandardError(false);
        logic.SetSettingsStore(store.get());
        logic.SetHost(&host);
        logic.OnInit(false, false, true, GFXY_JIAJIAYOU);
        logic.Random().SetSeed(77);
        logic.OnTableStatusToPlaying();
        logic.OnSceneStatusToPlaying(0, 1);
        ledger.BeforeStep(logic);
        EXPECT_EQ(ledger.AfterStep(logic), "");
        for (int discards = 0; discards < 12 && logic.sysPhase == PhaseThinkingOutCard; ++discards) {
            const std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {13};
            ledger.BeforeStep(logic);
            logic.OnGameMessage(logic.m_nCurrentChair, CLIENT_OUTCARD, payload, COMMAND_PAYLOAD_SIZE);
            EXPECT_EQ(ledger.AfterStep(logic), "");
        }
    }
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenInMemory();
    CountingLogicHost host;
    CGameLogical logic;
    invariants::TileLedger ledger;
};

TEST(TileLedger, FindsEveryMisplacedTile) {
    struct Case {
        const char* name;
        void (*spoil)(CGameLogical&);
        const char* report;  // a part of the report
    } cases[] = {
        {"undrawn wall tile changed", [](CGameLogical& l) { l.GetCardBuf()[107] = l.GetCardBuf()[107] == 0 ? 1 : 0; }, " x5; "},
        {"old discard changed", [](CGameLogical& l) {
             std::uint8_t* d = l.GetTableCards(0);
             d[0] = d[0] == 26 ? 25 : static_cast<std::uint8_t>(d[0] + 1);
         }, " x5; "},
        {"old discard invalid", [](CGameLogical& l) { l.GetTableCards(1)[0] = 200; }, "invalid tile in discards; "},
        {"hand tile doubled", [](CGameLogical& l) {
             PLAYER_DATA& p = l.GetPlayerData()[2];
             for (auto& list : p.ShouCard) {
                 if (list[0] > 0) {
                     CGameLogical::ListInsert(list, list[1]);
                     return;
                 }
             }
         }, " x5; "},
        {"hand tile lost", [](CGameLogical& l) {
             PLAYER_DATA& p = l.GetPlayerData()[3];
             for (auto& list : p.ShouCard) {
                 if (list[0] > 0) {
                     CGameLogical::ListDelete(list, list[1]);
                     return;
                 }
             }
         }, " x3; "},
        {"drawn tile changed", [](CGameLogical& l) {
             PLAYER_DATA& p = l.GetPlayerData()[l.m_nCurrentChair];
             p.nMoCard = p.nMoCard == 0 ? 1 : 0;
         }, " x5; "},
        {"meld appeared", [](CGameLogical& l) {
             STAND_CARD& stand = l.GetStandCard()[1];
             stand.nStandType[0] = STAND_PENG;
             stand.nStandCard[0] = 4;
             stand.nStandCount = 1;
         }, "code 4 x7; "},
        {"discard lost", [](CGameLogical& l) {
             for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
                 if (l.GetNumTableCards(seat) > 1) {
                     std::uint8_t* d = l.GetTableCards(seat);
                     d[0] = d[l.GetNumTableCards(seat) - 1];
                     return;
                 }
             }
         }, "; "},
    };
    for (const Case& c : cases) {
        Played p;
        ASSERT_GE(p.logic.GetNumTableCards(0) + p.logic.GetNumTableCards(1), 2) << c.name;
        c.spoil(p.logic);
        p.ledger.BeforeStep(p.logic);
        const std::string report = p.ledger.AfterStep(p.logic);
        EXPECT_NE(report, "") << c.name;
        EXPECT_NE(report.find(c.report), std::string::npos) << c.name << ": " << report;
    }
}

// Every seat throws its drawn tile and passes every offer, to the end of the wall.
TEST(TileLedger, ASoundHandStaysSoundToItsEnd) {
    Played p;
    int steps = 0;
    while (p.logic.sysPhase != PhaseSetOver && steps++ < 400) {
        std::uint8_t seat = p.logic.m_nCurrentChair;
        std::uint8_t command = CLIENT_OUTCARD;
        if (p.logic.sysPhase == PhaseChoosing) {
            for (std::uint8_t other = 0; other < GAME_PLAYER; ++other) {
                const std::uint8_t* offers = p.logic.GetChooseBuf(other);
                if (other != p.logic.m_nCurrentChair && (offers[1] || offers[2] || offers[3])) seat = other;
            }
            command = CLIENT_CANCEL;
        }
        const std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {13};
        p.ledger.BeforeStep(p.logic);
        ASSERT_EQ(p.logic.OnGameMessage(seat, command, payload, COMMAND_PAYLOAD_SIZE), 1) << "step " << steps;
        ASSERT_EQ(p.ledger.AfterStep(p.logic), "") << "step " << steps;
        ASSERT_EQ(invariants::ScoreImbalance(p.logic), 0);
    }
    EXPECT_EQ(p.logic.GetEndReason(), END_NO_CARD);
}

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
