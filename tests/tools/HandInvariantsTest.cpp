// The invariants simulate and the random-play tests check after every step:
// the tile recount (the random play's oracle) and the tile ledger (simulate's,
// held against the recount) find a tile too many, too few or invalid
// wherever it is, the ledger also in the parts it counts from what it saw
// before (the undrawn wall, the older discards, the lists, melds and drawn
// tiles of the last check), and the score balance.
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Logic/GameLogical.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/common/RandomPlay.h"
#include "tools/cli/HandInvariants.h"
#include "tools/cli/Replay.h"

namespace {

// A dealt hand played a few discards in, with a ledger and a recount that
// have checked it.
struct Played {
    Played() {
        engine::SetLogToStandardError(false);
        logic.SetSettingsStore(store.get());
        logic.SetHost(&host);
        logic.OnInit(false, false, true, GFXY_JIAJIAYOU);
        logic.Random().SetSeed(77);
        logic.OnTableStatusToPlaying();
        logic.OnSceneStatusToPlaying(0, 1);
        Before();
        EXPECT_EQ(After(), Answers("", ""));
        for (int discards = 0; discards < 12 && logic.sysPhase == PhaseThinkingOutCard; ++discards) {
            const std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {13};
            Before();
            logic.OnGameMessage(logic.m_nCurrentChair, CLIENT_OUTCARD, payload, COMMAND_PAYLOAD_SIZE);
            EXPECT_EQ(After(), Answers("", ""));
        }
    }
    // The ledger's answer and the recount's.
    using Answers = std::pair<std::string, std::string>;
    void Before() {
        ledger.BeforeStep(logic);
        recount.BeforeStep(logic);
    }
    Answers After() { return {ledger.AfterStep(logic), recount.AfterStep(logic)}; }

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenInMemory();
    CountingLogicHost host;
    CGameLogical logic;
    invariants::TileLedger ledger;
    invariants::TileRecount recount;
};

// A sound change: seat 1's last tile of its first list that holds one
// moved to its drawn tile.
void GiveSeatOneADrawnTile(CGameLogical& l) {
    PLAYER_DATA& p = l.GetPlayerData()[1];
    for (auto& list : p.ShouCard) {
        if (list[0] > 2) {
            p.nMoCard = list[list[0]];
            --list[0];
            return;
        }
    }
}

TEST(TileLedger, FindsEveryMisplacedTile) {
    struct Case {
        const char* name;
        void (*spoil)(CGameLogical&);
        const char* report;  // a part of the report
        void (*prepare)(CGameLogical&) = nullptr;  // a sound change checked before the spoil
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
        {"discard before the last changed", [](CGameLogical& l) {
             for (std::uint8_t seat = 1; seat < GAME_PLAYER; ++seat) {
                 if (l.GetNumTableCards(seat) > 1) {
                     std::uint8_t& d = l.GetTableCards(seat)[l.GetNumTableCards(seat) - 2];
                     d = d == 26 ? 25 : static_cast<std::uint8_t>(d + 1);
                     return;
                 }
             }
         }, " x5; "},
        {"meld changed", [](CGameLogical& l) {
             STAND_CARD& stand = l.GetStandCard()[1];
             stand.nStandType[0] = STAND_PENG;
             stand.nStandCard[0] = 4;
             stand.nStandCount = 1;
         }, "code 4 x7; "},
        // The drawn tile put into a list moves the tiles after it by one
        // place, and one taken out to the drawn tile moves them back; a
        // changed tile among those is a fault of its own.
        {"drawn tile put in a list, the next one changed", [](CGameLogical& l) {
             PLAYER_DATA& p = l.GetPlayerData()[1];
             for (auto& list : p.ShouCard) {
                 if (list[0] > 1 && list[0] < CARD_LIST_SIZE - 1 && p.nMoCard != INVALID_CARD) {
                     std::memmove(list + 2, list + 1, list[0]);
                     ++list[0];
                     list[1] = p.nMoCard;
                     p.nMoCard = INVALID_CARD;
                     list[2] = list[2] == 26 ? 25 : static_cast<std::uint8_t>(list[2] + 1);
                     return;
                 }
             }
         }, " x5; ", GiveSeatOneADrawnTile},
        {"tile taken out to the drawn tile, the next one changed", [](CGameLogical& l) {
             PLAYER_DATA& p = l.GetPlayerData()[2];
             for (auto& list : p.ShouCard) {
                 if (list[0] > 2 && p.nMoCard == INVALID_CARD) {
                     p.nMoCard = list[1];
                     std::memmove(list + 1, list + 2, static_cast<size_t>(list[0] - 1));
                     --list[0];
                     list[1] = list[1] == 26 ? 25 : static_cast<std::uint8_t>(list[1] + 1);
                     return;
                 }
             }
         }, " x5; "},
        {"seat with a drawn tile marked as won", [](CGameLogical& l) { l.m_bHu[1] = 1; }, " x3; ", GiveSeatOneADrawnTile},
        {"list count raised over a stale tile", [](CGameLogical& l) {
             for (auto& list : l.GetPlayerData()[0].ShouCard) {
                 if (list[0] > 0 && list[0] < CARD_LIST_SIZE - 1) {
                     list[list[0] + 1] = list[list[0]];
                     ++list[0];
                     return;
                 }
             }
         }, " x5; "},
        {"undrawn wall tile invalid", [](CGameLogical& l) { l.GetCardBuf()[100] = 99; }, "invalid tile in wall; "},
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
        if (c.prepare) {
            c.prepare(p.logic);
            ASSERT_NE(p.logic.GetPlayerData()[1].nMoCard, INVALID_CARD) << c.name;
            p.Before();
            ASSERT_EQ(p.After(), Played::Answers("", "")) << c.name;
        }
        c.spoil(p.logic);
        p.Before();
        const auto [report, recounted] = p.After();
        EXPECT_NE(report, "") << c.name;
        EXPECT_NE(report.find(c.report), std::string::npos) << c.name << ": " << report;
        EXPECT_EQ(recounted, report) << c.name;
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
        p.Before();
        ASSERT_EQ(p.logic.OnGameMessage(seat, command, payload, COMMAND_PAYLOAD_SIZE), 1) << "step " << steps;
        ASSERT_EQ(p.After(), Played::Answers("", "")) << "step " << steps;
        ASSERT_EQ(invariants::ScoreImbalance(p.logic), 0);
    }
    EXPECT_EQ(p.logic.GetEndReason(), END_NO_CARD);
}

// Changes that keep every tile in one place are no fault, however they
// move tiles between the parts the ledger keeps.
TEST(TileLedger, TilesMovedBetweenPartsStaySound) {
    struct Case {
        const char* name;
        void (*move)(CGameLogical&);
    } cases[] = {
        {"a tile moved between two lists of one seat", [](CGameLogical& l) {
             PLAYER_DATA& p = l.GetPlayerData()[1];
             for (auto& list : p.ShouCard) {
                 if (list[0] > 0) {
                     const std::uint8_t tile = list[list[0]];
                     CGameLogical::ListDelete(list, tile);
                     CGameLogical::ListInsert(p.ShouCard[4], tile);
                     return;
                 }
             }
         }},
        {"a tile moved from a list to another seat's drawn tile", [](CGameLogical& l) {
             const std::uint8_t current = l.m_nCurrentChair;
             const std::uint8_t other = static_cast<std::uint8_t>((current + 1) % GAME_PLAYER);
             for (auto& list : l.GetPlayerData()[other].ShouCard) {
                 if (list[0] > 0 && l.GetPlayerData()[other].nMoCard == INVALID_CARD) {
                     l.GetPlayerData()[other].nMoCard = list[1];
                     CGameLogical::ListDelete(list, list[1]);
                     return;
                 }
             }
         }},
        {"the drawn part of the wall changed", [](CGameLogical& l) { l.GetCardBuf()[0] = l.GetCardBuf()[0] == 0 ? 1 : 0; }},
        {"two discards swapped", [](CGameLogical& l) {
             std::uint8_t* d = l.GetTableCards(0);
             std::swap(d[0], d[l.GetNumTableCards(0) - 1]);
         }},
    };
    for (const Case& c : cases) {
        Played p;
        c.move(p.logic);
        p.Before();
        EXPECT_EQ(p.After(), Played::Answers("", "")) << c.name;
        EXPECT_EQ(p.ledger.Describe(p.logic), "") << c.name;
    }
}

// Seeded hands played to their end; after every step a copy of the ledger
// and one of the recount see the hand with a few bytes spoiled anywhere they
// count (list tiles and counts, drawn tiles, melds, discards, the wall and
// the next draw, the tile on offer), then restored. Every answer of the
// ledger must be the recount's, at the step of the spoil and at the step after.
TEST(TileLedger, EveryAnswerIsThatOfAFreshCount) {
    engine::SetLogToStandardError(false);
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenInMemory();
    std::mt19937 random(2024);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int faults = 0;
    for (int hand = 0; hand < 40; ++hand) {
        CountingLogicHost host;
        CGameLogical logic;
        logic.SetSettingsStore(store.get());
        logic.SetHost(&host);
        logic.OnInit(hand % 2 == 0, false, true, GFXY_JIAJIAYOU);
        logic.Random().SetSeed(static_cast<std::uint32_t>(1000 + hand));
        logic.OnTableStatusToPlaying();
        logic.OnSceneStatusToPlaying(0, 1);
        invariants::TileLedger ledger;
        invariants::TileRecount recount;
        ledger.BeforeStep(logic);
        recount.BeforeStep(logic);
        ASSERT_EQ(ledger.AfterStep(logic), "");
        ASSERT_EQ(recount.AfterStep(logic), "");
        for (int step = 0; step < 600 && logic.sysPhase != PhaseSetOver; ++step) {
            const testing_logic::Move move = testing_logic::ChooseMove(logic, random, 0);
            const std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {move.byte0};
            ledger.BeforeStep(logic);
            recount.BeforeStep(logic);
            logic.OnGameMessage(move.seat, move.command, payload, COMMAND_PAYLOAD_SIZE);

            invariants::TileLedger probe = ledger;
            invariants::TileRecount recountProbe = recount;
            struct Spoil {
                std::uint8_t* at;
                std::uint8_t was;
            };
            std::vector<Spoil> spoils;
            auto spoil = [&](std::uint8_t& byte, int value) {
                spoils.push_back({&byte, byte});
                byte = static_cast<std::uint8_t>(value);
            };
            const int tile = pick(10) == 0 ? 27 + pick(229) : pick(CARD_KINDS);
            const int seat = pick(GAME_PLAYER);
            PLAYER_DATA& player = logic.GetPlayerData()[seat];
            for (int n = 1 + pick(3); n > 0; --n) {
                switch (pick(9)) {
                    case 0: spoil(player.ShouCard[pick(SUIT_LIST_COUNT)][1 + pick(CARD_LIST_SIZE - 1)], tile); break;
                    case 1: spoil(player.ShouCard[pick(SUIT_LIST_COUNT)][0], pick(CARD_LIST_SIZE + 2)); break;
                    case 2: spoil(player.nMoCard, pick(4) == 0 ? INVALID_CARD : tile); break;
                    case 3: spoil(reinterpret_cast<std::uint8_t*>(&logic.GetStandCard()[seat])[pick(sizeof(STAND_CARD))], pick(6)); break;
                    case 4: spoil(logic.GetTableCards(static_cast<std::uint8_t>(seat))[pick(TABLE_CARD_SIZE)], tile); break;
                    case 5: spoil(logic.GetCardBuf()[pick(ALL_CARD_COUNT)], tile); break;
                    case 6: spoil(logic.m_nCountAllot, pick(ALL_CARD_COUNT + 3)); break;
                    case 7: spoil(logic.m_OutCard.nCard, pick(4) == 0 ? INVALID_CARD : tile); break;
                    default: {
                        // A tile moved to the end of another seat's list.
                        auto& from = player.ShouCard[pick(3)];
                        auto& to = logic.GetPlayerData()[(seat + 1) % GAME_PLAYER].ShouCard[pick(3)];
                        if (from[0] == 0 || from[0] >= CARD_LIST_SIZE || to[0] >= CARD_LIST_SIZE - 1) break;
                        spoil(to[to[0] + 1], from[from[0]]);
                        spoil(to[0], to[0] + 1);
                        spoil(from[0], from[0] - 1);
                    }
                }
            }
            const std::string context = "hand " + std::to_string(hand) + " step " + std::to_string(step);
            const std::string spoiled = probe.AfterStep(logic);
            ASSERT_EQ(spoiled, recountProbe.AfterStep(logic)) << context;
            ASSERT_EQ(spoiled, probe.Describe(logic)) << context;
            faults += !spoiled.empty();
            for (auto s = spoils.rbegin(); s != spoils.rend(); ++s) *s->at = s->was;
            probe.BeforeStep(logic);
            recountProbe.BeforeStep(logic);
            const std::string restored = probe.AfterStep(logic);
            ASSERT_EQ(restored, recountProbe.AfterStep(logic)) << context << ", restored";
            ASSERT_EQ(restored, probe.Describe(logic)) << context << ", restored";
            ASSERT_EQ(ledger.AfterStep(logic), "") << context;
            ASSERT_EQ(recount.AfterStep(logic), "") << context;
        }
        EXPECT_EQ(logic.sysPhase, PhaseSetOver) << "hand " << hand;
    }
    // Most spoils change what is counted.
    EXPECT_GT(faults, 1000);
}

// Plays a fixture with the ledger and the recount checked after every step;
// their complaints, one per step and oracle.
std::vector<std::string> ComplaintsOf(const std::string& name, CGameLogical& logic) {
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
    invariants::TileRecount recount;
    bool dealt = false;
    replay::Play(*scenario, logic, [&](const replay::Json&) {
        if (dealt) {
            complaints.push_back(ledger.AfterStep(logic));
            complaints.push_back(recount.AfterStep(logic));
        }
        dealt = true;
        ledger.BeforeStep(logic);
        recount.BeforeStep(logic);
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
        const std::vector<std::string> complaints = ComplaintsOf(c.fixture, logic);
        ASSERT_FALSE(complaints.empty()) << c.fixture;
        for (size_t i = 0; i < complaints.size(); ++i)
            EXPECT_EQ(complaints[i], "") << c.fixture << " step " << i / 2 << (i % 2 ? " (recount)" : " (ledger)");
        // The hand ended on the third win with a tile of the won code on offer.
        EXPECT_EQ(logic.sysPhase, PhaseSetOver) << c.fixture;
        EXPECT_EQ(logic.GetHuCurt()[c.lastWinner].nState, c.state) << c.fixture;
        EXPECT_EQ(logic.m_OutCard.nCard, logic.GetHuCurt()[c.lastWinner].nHuCard) << c.fixture;
    }
}

}  // namespace
