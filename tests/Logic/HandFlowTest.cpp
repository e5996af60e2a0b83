// Whole hands through the command protocol: seeded random play with
// invariants after every step, and the dispatch rules.
#include <cstdio>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/common/LogicFixture.h"
#include "tests/common/RandomPlay.h"

namespace {

using namespace testing_logic;

// The tests fill this by position, and the first four fields go to OnInit in the same order. Three
// bools in a row can be swapped without a compile error, so a change of order must be carried into
// each call.
struct RandomPlayOptions {
    bool missingSuit;
    bool threeFan;
    bool selfDrawAddsBase;
    GuaFengXiaYu rule;
    int noisePercent;
};

// Plays `hands` hands from `seed`; fails with the seed and a short dump on the
// first broken invariant.
void PlayRandomHands(const RandomPlayOptions& options, std::uint32_t seed, int hands) {
    // Refused commands write log lines, and noise over many hands would flood the test output.
    engine::SetLogToStandardError(false);
    // One store serves all the hands. Each logic gets only a raw pointer, so the store has to
    // outlive the loop.
    auto store = engine::SettingsStore::OpenInMemory();
    // This generator picks the moves and runs on from hand to hand. The hand seed in a failure
    // message fixes only the logic's own generator, so a failing hand is repeated by running the
    // test from its first hand.
    std::mt19937 random(seed);
    int ended[5] = {};
    int wins = 0;
    int falseWinsSeen = 0;
    int kongs = 0;
    for (int hand = 0; hand < hands; ++hand) {
        // With fewer than 100003 hands the ranges of neighbouring seeds do not overlap: seed 1
        // starts at 100003 and seed 2 at 200006.
        const std::uint32_t handSeed = seed * 100003u + static_cast<std::uint32_t>(hand);
        CGameLogical logic;
        CountingHost host;
        logic.SetHost(&host);
        logic.SetSettingsStore(store.get());
        logic.Random().SetSeed(handSeed);
        logic.OnInit(options.missingSuit, options.threeFan, options.selfDrawAddsBase, options.rule);
        logic.OnTableStatusToPlaying();
        // Feature deals now and then.
        logic.OnSceneStatusToPlaying(hand % 4 == 0 ? 1 : 0, 2);

        TileRecount tiles;
        tiles.BeforeStep(logic);
        ASSERT_EQ(tiles.AfterStep(logic), "") << "hand seed " << handSeed << " after the deal";
        int steps = 0;
        // The step limit turns a hand that never finishes into a failed phase check after the loop
        // instead of a hang.
        while (logic.sysPhase != PhaseSetOver && steps < 3000) {
            ++steps;
            const Move move = ChooseMove(logic, random, options.noisePercent);
            // The phase and the callback count are read before the command, because OnGameMessage
            // may change both.
            const int phaseBefore = logic.sysPhase;
            const int overBefore = host.logicOvers;
            tiles.BeforeStep(logic);
            std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {move.byte0};
            const int accepted = logic.OnGameMessage(move.seat, move.command, payload, COMMAND_PAYLOAD_SIZE);
            const int overs = host.logicOvers - overBefore;
            const std::string context = "hand seed " + std::to_string(handSeed) + " step " + std::to_string(steps) +
                                        ": seat " + std::to_string(move.seat) + " command " +
                                        std::to_string(move.command) + " byte0 " + std::to_string(move.byte0);

            ASSERT_EQ(tiles.AfterStep(logic), "") << context;
            ASSERT_EQ(ScoreImbalance(logic), 0) << context;
            ASSERT_LE(overs, 1) << context;
            // Refusals are sorted out first, whatever the phase, so the branches below deal with
            // accepted commands only. An accepted command in PhaseThinkingOutCard makes exactly
            // one callback. In PhaseChoosing an answer makes one only if it ends the phase; while
            // other answers are still awaited there is none.
            if (!accepted || phaseBefore == PhaseDingQue) {
                ASSERT_EQ(overs, 0) << context;
            } else if (phaseBefore == PhaseThinkingOutCard) {
                ASSERT_EQ(overs, 1) << context;
            } else if (phaseBefore == PhaseChoosing) {
                ASSERT_EQ(overs, logic.sysPhase != PhaseChoosing ? 1 : 0) << context;
            }
            // The seat to act holds 14 tiles; everybody else in play 13.
            if (logic.sysPhase == PhaseThinkingOutCard) {
                for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
                    // A seat that has won is out of play and its tile count is no longer checked.
                    if (logic.m_bHu[seat]) continue;
                    const PLAYER_DATA& player = logic.GetPlayerData()[seat];
                    int held = 0;
                    for (const auto& list : player.ShouCard) held += list[0];
                    ASSERT_EQ(held, player.nShouCount) << context << " seat " << int(seat);
                    // Every meld counts as three tiles, a kong too, since its fourth tile is made
                    // up by another draw. With one kong the seat to act has 10 concealed + 1 drawn
                    // + 3 = 14; just after a pung it has 11 concealed, no drawn tile and again 14.
                    const int total = held + (player.nMoCard != INVALID_CARD) + 3 * logic.GetStandCard()[seat].nStandCount;
                    ASSERT_EQ(total, seat == logic.m_nCurrentChair ? 14 : 13) << context << " seat " << int(seat);
                }
            }
        }
        ASSERT_EQ(logic.sysPhase, PhaseSetOver) << "hand seed " << handSeed << " did not end";
        // Any end reason from 4 up shares the last slot, which keeps the index inside the array.
        ++ended[logic.GetEndReason() < 5 ? logic.GetEndReason() : 4];
        std::int64_t totals = 0;
        int falseWins = 0;
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            const Score_Struct& score = logic.GetScore()[seat];
            ASSERT_EQ(score.lValid, 1);
            ASSERT_EQ(score.lWin + score.lLose + score.lDraw, 1);
            totals += score.lScore;
            falseWins += logic.GetHuFalseCount(seat);
        }
        // Points only move between seats, except for the 96 that a false win costs and nobody
        // receives. Two false wins in a hand therefore leave a total of -192.
        ASSERT_EQ(totals, -96 * falseWins) << "hand seed " << handSeed;
        wins += logic.m_nHuCount;
        falseWinsSeen += falseWins;
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            const STAND_CARD& stand = logic.GetStandCard()[seat];
            for (int i = 0; i < stand.nStandCount; ++i) kongs += stand.nStandType[i] != STAND_PENG;
        }
    }
    // Wins really happen (the end by three wins is shown by the scenarios).
    EXPECT_GT(ended[END_NO_CARD], 0);
    // For 1500 hands this asks for more than 30 wins, enough to show that the winning paths were
    // run.
    EXPECT_GT(wins, hands / 50);
    std::printf("%d hands: %d ended by wins, %d by the wall; %d wins, %d false wins, %d kongs\n", hands, ended[END_HU],
                ended[END_NO_CARD], wins, falseWinsSeen, kongs);
}

TEST(RandomPlay, EveryoneRuleWithNoise) {
    // Each test has its own seed, so the three do not play the same deals.
    PlayRandomHands({false, false, true, GFXY_JIAJIAYOU, 10}, 1, 1500);
}

TEST(RandomPlay, MissingSuitThreeFanContract) {
    PlayRandomHands({true, true, false, GFXY_CHENGBAO, 10}, 2, 1500);
}

TEST(RandomPlay, LegalCommandsOnly) {
    PlayRandomHands({true, false, true, GFXY_JIAJIAYOU, 0}, 3, 1500);
}

}  // namespace

namespace {

// Commands that the position does not allow are refused at the door: a log
// line, no change, no callback.
TEST(Dispatch, RefusedCommandsChangeNothing) {
    engine::LogCapture capture;
    CGameLogical logic;
    CountingHost host;
    logic.SetHost(&host);
    SetSeat(logic, 0, "1112345678999m");
    logic.GetPlayerData()[0].nMoCard = Tile("5p");
    logic.GetPlayerData()[0].nState = PLAYER_OUTCARD;
    logic.sysPhase = PhaseThinkingOutCard;
    logic.m_nCurrentChair = 0;
    // Taken once the seat is fully set up, as every refusal below is compared with it byte for
    // byte.
    const PLAYER_DATA before = logic.GetPlayerData()[0];

    struct Case {
        std::uint8_t seat, command, byte0;
        std::uint8_t offer;  // choose-buffer byte to set first, 255 for none
        const char* log;
    };
    // Each row breaks one condition. Index 14 is one past the drawn tile at 13, and the last row
    // sends 13, which seat 0 could play, so only the wrong seat is left to refuse it.
    const Case cases[] = {
        {0, CLIENT_ANGANG, 0, 255, "Invaild an gang card 0 from chair 0"},  // not offered
        {0, CLIENT_ANGANG, 5, CHOOSE_PENG, "Invaild an gang card 5 from chair 0"},  // holds one 6m
        {0, CLIENT_MINGGANG_M, 0, CHOOSE_GANG, "Invaild wan gang card 0 from chair 0"},  // no pung
        {0, CLIENT_OUTCARD, 14, 255, "Invaild out card index 14 from chair 0"},
        {0, CLIENT_PENG, 0, 255, "Invaild cmd int the state PhaseThinkingOutCard"},
        {1, CLIENT_OUTCARD, 13, 255, "非当前玩家发出命令， 发生在 PhaseThinkingOutCard"},
    };
    for (const Case& c : cases) {
        capture.Clear();
        // Clears the offer of the previous row, which could otherwise let a command get past the
        // check it is meant to fail.
        logic.ClearChooseBuf(0, true);
        if (c.offer != 255) logic.GetChooseBuf(0)[c.offer] = 1;
        std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {c.byte0};
        EXPECT_EQ(logic.OnGameMessage(c.seat, c.command, payload, COMMAND_PAYLOAD_SIZE), 0) << c.log;
        EXPECT_TRUE(capture.Contains(c.log)) << c.log;
        EXPECT_EQ(std::memcmp(&before, &logic.GetPlayerData()[0], sizeof before), 0) << c.log;
        EXPECT_EQ(logic.sysPhase, PhaseThinkingOutCard);
    }
    EXPECT_EQ(host.logicOvers, 0);

    // A win that was not offered is a false win: -96, and still no callback.
    logic.ClearChooseBuf(0, true);
    const std::uint8_t none[COMMAND_PAYLOAD_SIZE] = {};
    // A false win also returns 0, so the return value does not tell it from a plain refusal. The
    // score and the false-win count do.
    EXPECT_EQ(logic.OnGameMessage(0, CLIENT_HU, none, COMMAND_PAYLOAD_SIZE), 0);
    EXPECT_TRUE(capture.Contains("有人诈胡 at OnGameMessage PhaseThinkingOutCard"));
    EXPECT_EQ(logic.GetSetWinScore()[0], -96);
    EXPECT_EQ(logic.GetHuFalseCount(0), 1);
    EXPECT_EQ(host.logicOvers, 0);

    // An invalid seat is refused too.
    EXPECT_EQ(logic.OnGameMessage(4, CLIENT_OUTCARD, none, COMMAND_PAYLOAD_SIZE), 0);
}

// A command whose payload is missing or shorter than its 8 bytes is refused
// before anything reads it: a log line, no change, no callback, no false-win
// penalty. The full payload is then taken.
TEST(Dispatch, ShortPayloadsAreRefused) {
    engine::LogCapture capture;
    CGameLogical logic;
    CountingHost host;
    logic.SetHost(&host);
    SetSeat(logic, 0, "1112345678999m");
    logic.GetPlayerData()[0].nMoCard = Tile("5p");
    logic.GetPlayerData()[0].nState = PLAYER_OUTCARD;
    logic.sysPhase = PhaseThinkingOutCard;
    logic.m_nCurrentChair = 0;
    const PLAYER_DATA before = logic.GetPlayerData()[0];

    // Index 13 is the drawn tile. The array always has its full 8 bytes and only the stated length
    // varies, so the length alone decides between the refusals and the accepted discard at the
    // end.
    const std::uint8_t discardDrawn[COMMAND_PAYLOAD_SIZE] = {13};
    struct Case {
        std::uint8_t command;
        const std::uint8_t* payload;
        int length;
        const char* log;
    };
    // A null payload is logged as 0 bytes even when the length says 8, while a negative length is
    // logged as it came. The CLIENT_HU row would cost a false win if the payload were not checked
    // first.
    const Case cases[] = {
        {CLIENT_OUTCARD, nullptr, 8, "OnGameMessage(): payload of 0 bytes from chair 0, command 31; a command carries 8"},
        {CLIENT_OUTCARD, discardDrawn, 0, "OnGameMessage(): payload of 0 bytes from chair 0, command 31; a command carries 8"},
        {CLIENT_OUTCARD, discardDrawn, 1, "OnGameMessage(): payload of 1 bytes from chair 0, command 31; a command carries 8"},
        {CLIENT_OUTCARD, discardDrawn, 7, "OnGameMessage(): payload of 7 bytes from chair 0, command 31; a command carries 8"},
        {CLIENT_HU, nullptr, 0, "OnGameMessage(): payload of 0 bytes from chair 0, command 38; a command carries 8"},
        {CLIENT_OUTCARD, discardDrawn, -5, "OnGameMessage(): payload of -5 bytes from chair 0, command 31; a command carries 8"},
    };
    for (const Case& c : cases) {
        capture.Clear();
        EXPECT_EQ(logic.OnGameMessage(0, c.command, c.payload, c.length), 0) << c.log;
        // The whole log is compared, so a refusal must write this one line and nothing more.
        EXPECT_EQ(capture.Lines(), std::vector<std::string>{c.log});
        EXPECT_EQ(std::memcmp(&before, &logic.GetPlayerData()[0], sizeof before), 0) << c.log;
        EXPECT_EQ(logic.sysPhase, PhaseThinkingOutCard) << c.log;
    }
    EXPECT_EQ(logic.GetHuFalseCount(0), 0);
    EXPECT_EQ(host.logicOvers, 0);

    // This succeeds only because the refusals left the phase, the seat and the drawn tile as they
    // were.
    EXPECT_EQ(logic.OnGameMessage(0, CLIENT_OUTCARD, discardDrawn, COMMAND_PAYLOAD_SIZE), 1);
    EXPECT_EQ(host.logicOvers, 1);
    EXPECT_EQ(logic.m_OutCard.nCard, Tile("5p"));
}

// Concealed tiles fill the indexes up to 12, and 13 is the drawn tile. With 9 tiles the first
// index is 13 - 9 = 4, so index 7 is the fourth tile, 4s. Indexes below the first tile or above 13
// give INVALID_CARD.
TEST(Dispatch, HandIndexIsRightAligned) {
    CGameLogical logic;
    SetSeat(logic, 0, "123m456s789p", {{STAND_PENG, "1s"}});
    logic.GetPlayerData()[0].nMoCard = Tile("9s");
    EXPECT_EQ(logic.CardAtHandIndex(0, 3), INVALID_CARD);  // 9 tiles use indexes 4 to 12
    EXPECT_EQ(logic.CardAtHandIndex(0, 4), Tile("1m"));
    EXPECT_EQ(logic.CardAtHandIndex(0, 7), Tile("4s"));
    EXPECT_EQ(logic.CardAtHandIndex(0, 12), Tile("9p"));
    EXPECT_EQ(logic.CardAtHandIndex(0, 13), Tile("9s"));
    EXPECT_EQ(logic.CardAtHandIndex(0, 14), INVALID_CARD);
}

}  // namespace
