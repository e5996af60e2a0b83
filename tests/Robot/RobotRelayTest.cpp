// The relay of computer seats over whole seeded hands: every decision leaves
// the rules engine's records as they were, the claim phase hands a seat that
// has meanwhile drawn its after-draw question, simulations are reproducible
// and independent of the thread count and break no invariant, and replays
// with robot seats reproduce a hand.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/RobotRelay.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/Robot/HiddenShuffle.h"
#include "tools/cli/ReplayRobots.h"
#include "tools/cli/Simulate.h"

namespace {

using testing_robot::NoHost;

// Whole hands write thousands of log lines; they go to the captures only.
// Everything a decision could touch, with lists compared up to their counts
// (deletes do not clear the slots past a count).
struct Snapshot {
    // The records are flattened into one run of bytes. Lists of varying length are preceded by
    // their counts, so equal bytes mean equal records and not merely the same tiles split
    // differently among the lists.
    explicit Snapshot(CGameLogical& logic) {
        // Slot 0 holds the count and is copied too. The count is capped at size - 1 so that a
        // damaged one cannot read past the array: with size 10, a count of 3 copies 4 bytes and a
        // count of 200 copies 10.
        auto counted = [&](const std::uint8_t* list, int size) {
            const int n = list[0] < size ? list[0] : size - 1;
            bytes.insert(bytes.end(), list, list + 1 + n);
        };
        // Memory is copied as it stands, including any padding inside a struct, so this suits
        // comparing one engine with itself a moment later rather than two engines built apart.
        auto raw = [&](const void* data, size_t size) {
            const auto* p = static_cast<const std::uint8_t*>(data);
            bytes.insert(bytes.end(), p, p + size);
        };
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            const PLAYER_DATA& player = logic.GetPlayerData()[seat];
            // Three bytes are taken from nState onward, so what is compared here depends on the
            // member order of PLAYER_DATA; rearranging that struct changes the coverage without
            // any error.
            raw(&player.nState, 3);
            for (const auto& list : player.ShouCard) counted(list, CARD_LIST_SIZE);
            raw(&player.bCanChoose, 1);
            const STAND_CARD& stand = logic.GetStandCard()[seat];
            raw(&stand.nStandCount, 1);
            // The count was stored just above, so a wrong one still shows up as a difference,
            // while the second condition keeps the loop inside the arrays.
            for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
                raw(&stand.nStandType[i], 1);
                raw(&stand.nFromChair[i], 1);
                raw(&stand.nTakeCard[i], 1);
                raw(&stand.nStandCard[i], 1);
            }
            counted(logic.GetHuList(seat), HU_LIST_SIZE);
            // The offers carry no count of their own, so the whole buffer is compared.
            raw(logic.GetChooseBuf(seat), CHOOSE_BUF_SIZE);
            raw(&logic.GetHuCurt()[seat], sizeof(HU_CURT));
            raw(&logic.GetDingQue()[seat], sizeof(DING_QUE));
            const std::uint8_t discards = logic.GetNumTableCards(seat);
            raw(&discards, 1);
            raw(logic.GetTableCards(seat), discards);
            raw(&logic.GetScore()[seat], sizeof(Score_Struct));
        }
        // The entire wall is compared, drawn part included, so a decision that reorders or
        // overwrites any tile is noticed.
        raw(logic.GetCardBuf(), ALL_CARD_COUNT);
        raw(&logic.sysPhase, sizeof logic.sysPhase);
        raw(&logic.m_nCurrentChair, 1);
        raw(&logic.m_OutCard, sizeof logic.m_OutCard);
        raw(&logic.m_nCountAllot, 1);
        raw(&logic.m_nClaimCmd, 1);
        raw(logic.m_bHu, sizeof logic.m_bHu);
    }
    bool operator==(const Snapshot& other) const { return bytes == other.bytes; }
    std::vector<std::uint8_t> bytes;
};

// Members are built in the order they are declared, before the constructor body runs: store and
// host come ahead of the engine that receives their addresses, and the relay comes last because it
// is built on the engine. Destruction runs the other way, so nothing goes while a later member may
// still refer to it.
struct Hand {
    Hand(std::uint32_t seed, bool missingSuit, std::uint8_t level) {
        logic.SetHost(&host);
        logic.SetSettingsStore(store.get());
        logic.OnInit(missingSuit, false, true, GFXY_JIAJIAYOU);
        logic.Random().SetSeed(seed);
        logic.OnTableStatusToPlaying();
        logic.OnSceneStatusToPlaying(0, 1);
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) relay.SetRobot(seat, level);
    }
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenInMemory();
    NoHost host;
    CGameLogical logic;
    RobotRelay relay{logic};
};

TEST(RobotRelay, DecisionsLeaveTheRulesEngineAsTheyFoundIt) {
    engine::LogCapture quiet(engine::LogCapture::Scope::Thread);
    int decisions = 0;
    for (std::uint8_t level : {2, 3, 4, 5}) {
        for (bool missingSuit : {false, true}) {
            for (std::uint32_t seed = 1; seed <= 30; ++seed) {
                // The factor keeps the levels from sharing deals: seed 1 gives 7921 at level 2 and
                // 7922 at level 3. Both settings of the missing-suit rule use the same seeds.
                Hand hand(seed * 7919u + level, missingSuit, level);
                for (int step = 0; step < 1000 && hand.logic.sysPhase != PhaseSetOver; ++step) {
                    // The snapshot is taken before Decide and compared before Send, since sending
                    // is meant to change the records and would hide what the decision itself had
                    // touched.
                    const Snapshot before(hand.logic);
                    auto move = hand.relay.Decide();
                    ASSERT_TRUE(move.has_value()) << "seed " << seed << " step " << step;
                    ASSERT_TRUE(Snapshot(hand.logic) == before)
                        << "level " << int(level) << " seed " << seed << " step " << step << " seat "
                        << int(move->seat) << " command " << int(move->command);
                    ++decisions;
                    ASSERT_EQ(hand.relay.Send(*move), 1) << "seed " << seed << " step " << step;
                }
                ASSERT_EQ(hand.logic.sysPhase, PhaseSetOver) << "seed " << seed;
            }
        }
    }
    // 4 levels, 2 rule settings and 30 seeds make 240 hands, so this asks for roughly 42 decisions
    // a hand.
    EXPECT_GT(decisions, 10000);
}

// When the last claim answer resolves a discard, the next seat draws; if it
// has a kong or a win on offer, it must get the after-draw question, and not
// the claim answer a loop over the seats' states would still hand it.
TEST(RobotRelay, SeatThatDrewDuringTheClaimPhaseGetsTheAfterDrawQuestion) {
    engine::LogCapture quiet(engine::LogCapture::Scope::Thread);
    int mended = 0;
    // The search ends once five such positions have been met, or after 400 hands. The hand in
    // progress is still played out, so the count may go past five.
    for (std::uint32_t seed = 1; seed <= 400 && mended < 5; ++seed) {
        Hand hand(seed, false, 4);
        while (hand.logic.sysPhase != PhaseSetOver) {
            // The phase is noted before the move is sent, because the last claim answer itself
            // ends the claim phase.
            const bool claiming = hand.logic.sysPhase == PhaseChoosing;
            auto move = hand.relay.Decide();
            ASSERT_TRUE(move.has_value());
            ASSERT_EQ(hand.relay.Send(*move), 1);
            const std::uint8_t current = hand.logic.m_nCurrentChair;
            // This keeps only positions where a claim answer led to a draw by a higher-numbered
            // seat that now has something on offer. If seat 1 answers and seat 2 draws, a loop in
            // seat order would still come to seat 2; if seat 0 draws, the loop has already passed
            // it, so the case proves nothing.
            if (!claiming || hand.logic.sysPhase != PhaseThinkingOutCard || current <= move->seat ||
                hand.logic.GetPlayerData()[current].nState != PLAYER_CHOOSING)
                continue;
            // A seat-order loop would now reach `current` and answer a claim.
            ++mended;
            // This move is looked at but not sent. The outer loop asks again from the same
            // position, which works because a decision leaves the engine unchanged.
            auto next = hand.relay.Decide();
            ASSERT_TRUE(next.has_value());
            EXPECT_EQ(next->seat, current) << "seed " << seed;
            EXPECT_NE(next->command, CLIENT_CANCEL) << "seed " << seed;
            EXPECT_NE(next->command, CLIENT_PENG) << "seed " << seed;
            EXPECT_NE(next->command, CLIENT_MINGGANG_C) << "seed " << seed;
        }
    }
    // Without this check the test would pass silently if a change in dealing or play meant that no
    // seed led to such a position.
    EXPECT_GT(mended, 0) << "no seeded hand reached the situation";
}

// The summary is taken by value, so the caller's stays whole. Only the fields that depend on the
// clock or on the thread setting are dropped; everything left must match exactly between runs.
nlohmann::ordered_json WithoutTimes(nlohmann::ordered_json summary) {
    for (const char* key : {"seconds", "hands_per_second", "threads", "max_decision_us", "p99_decision_us"})
        summary.erase(key);
    return summary;
}

TEST(Simulate, SeededRunsAreReproducibleAndIndependentOfThreads) {
    simulate::Options options;
    options.hands = 300;
    options.seed = 42;
    options.missingSuit = true;
    options.ai = {4, 2, 3, 4};
    options.threads = 1;
    const auto one = WithoutTimes(simulate::ToJson(options, simulate::Run(options, nullptr)));
    options.threads = 4;
    const auto four = WithoutTimes(simulate::ToJson(options, simulate::Run(options, nullptr)));
    EXPECT_EQ(one, four);
    // The options still hold seed 42 and four threads, so this repeats the previous run exactly
    // and catches results that vary with thread timing.
    EXPECT_EQ(one, WithoutTimes(simulate::ToJson(options, simulate::Run(options, nullptr))));
    // A different seed must give a different summary; otherwise the equalities above would also
    // hold for a run that ignored its seed.
    options.seed = 43;
    EXPECT_NE(one, WithoutTimes(simulate::ToJson(options, simulate::Run(options, nullptr))));
    // The hand's index must enter its seed as well, or every hand of a run would be the same deal.
    EXPECT_NE(simulate::HandSeed(42, 0), simulate::HandSeed(42, 1));
}

TEST(Simulate, ShortRunsBreakNoInvariant) {
    struct Config {
        std::array<std::uint8_t, 4> ai;
        bool missingSuit;
        bool threeFan;
        bool contract;
    } configs[] = {
        {{2, 2, 2, 2}, false, false, false}, {{2, 2, 2, 2}, true, false, false},
        {{3, 3, 3, 3}, false, false, false}, {{3, 3, 3, 3}, true, false, true},
        {{4, 4, 4, 4}, false, true, false},  {{4, 4, 4, 4}, true, false, false},
        {{4, 2, 2, 2}, true, true, true},    {{0, 1, 2, 3}, false, false, false},
    };
    for (const Config& c : configs) {
        simulate::Options options;
        options.hands = 1500;
        options.seed = 7;
        options.ai = c.ai;
        options.missingSuit = c.missingSuit;
        options.threeFan = c.threeFan;
        options.contract = c.contract;
        options.threads = 0;
        std::vector<std::string> reports;
        const simulate::Summary summary = simulate::Run(options, &reports);
        // The label names two levels and the missing-suit setting, which tells the present eight
        // entries apart. An entry that differs only in threeFan, contract or the last two seats
        // would need more in it.
        const std::string name = "ai " + std::to_string(c.ai[0]) + "," + std::to_string(c.ai[1]) + " missing " +
                                 std::to_string(c.missingSuit);
        EXPECT_EQ(summary.tally.hands, options.hands) << name;
        // Each hand must be counted under exactly one of the two endings, so together they make
        // 1500.
        EXPECT_EQ(summary.tally.endHu + summary.tally.endNoCard, options.hands) << name;
        EXPECT_EQ(summary.tally.invariantViolations, 0u) << name << (reports.empty() ? "" : "\n" + reports[0]);
        EXPECT_EQ(summary.tally.refusedCommands, 0u) << name;
        EXPECT_EQ(summary.tally.falseWins, 0u) << name;
        std::uint64_t wins = 0;
        for (const auto& seat : summary.tally.seats) wins += seat.wins;
        // Wins are added over the seats, and more than one seat can win the same hand, so the
        // total may exceed the hands played. Normally more than 1500 wins are expected from 1500
        // hands; with threeFan, more than 150 are enough.
        EXPECT_GT(wins, c.threeFan ? options.hands / 10 : options.hands) << name;  // robots do win hands
    }
}

// A scenario that does not parse yields an empty list and a recorded failure, so callers check the
// size before they index the result.
std::vector<replay::Json> PlayReplay(const std::string& text) {
    std::string error;
    auto scenario = replay::ParseScenario(text, &error);
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns one; the early return below keeps the empty scenario from being dereferenced.
    EXPECT_TRUE(scenario.has_value()) << error;
    std::vector<replay::Json> lines;
    if (!scenario) return lines;
    CGameLogical logic;
    engine::LogCapture quiet(engine::LogCapture::Scope::Thread);
    replay::PlayWithRobots(*scenario, logic, [&](const replay::Json& line) { lines.push_back(line); });
    return lines;
}

TEST(ReplayRobots, AllRobotSeatsPlayAWholeHandAndScriptedSeatsMixIn) {
    // The wall of a seeded hand.
    CGameLogical dealt;
    auto store = engine::SettingsStore::OpenInMemory();
    dealt.SetSettingsStore(store.get());
    dealt.OnInit(true, false, true, GFXY_JIAJIAYOU);
    dealt.Random().SetSeed(2024);
    {
        // The inner scope ends this capture before PlayReplay opens its own on the same thread.
        engine::LogCapture quiet(engine::LogCapture::Scope::Thread);
        dealt.OnSceneStatusToPlaying(0, 1);
    }
    replay::Json file;
    file["options"] = {{"missing_suit", true}};
    file["dealer"] = 2;
    file["wall"] = std::vector<int>(dealt.GetCardBuf(), dealt.GetCardBuf() + ALL_CARD_COUNT);
    // Levels are matched to seats by position: seat 0 plays at 4, seat 1 at 3, seat 2 at 2 and
    // seat 3 at 4.
    file["robots"] = {{"seats", {0, 1, 2, 3}}, {"ai", {4, 3, 2, 4}}};

    const auto robots = PlayReplay(file.dump());
    ASSERT_GT(robots.size(), 20u);
    EXPECT_EQ(robots.back()["state"]["phase"], PhaseSetOver);
    replay::Json seatZero = replay::Json::array();
    for (size_t i = 1; i < robots.size(); ++i) {
        EXPECT_EQ(robots[i]["robot"], true) << i;
        if (robots[i]["command"][0] == 0) seatZero.push_back(robots[i]["command"]);
    }
    ASSERT_FALSE(seatZero.empty());

    // Seat 0 scripted with the commands its robot chose: the same hand, step for step.
    file["robots"] = {{"seats", {1, 2, 3}}, {"ai", {3, 2, 4}}};
    // The other three seats keep the levels they had in the first run, so with seat 0 repeating
    // its own commands the two runs have no reason to part.
    file["commands"] = seatZero;
    const auto mixed = PlayReplay(file.dump());
    // The sizes are asserted first, because the loop below indexes both lists with one counter.
    ASSERT_EQ(mixed.size(), robots.size());
    EXPECT_EQ(mixed[0]["state"], robots[0]["state"]);
    for (size_t i = 1; i < mixed.size(); ++i) {
        EXPECT_EQ(mixed[i]["state"], robots[i]["state"]) << "step " << i;
        EXPECT_EQ(mixed[i]["command"], robots[i]["command"]) << "step " << i;
        // The robot mark must be present on the robots' commands and absent from those of seat 0,
        // which now come from the script.
        EXPECT_EQ(mixed[i].contains("robot"), mixed[i]["command"][0] != 0) << "step " << i;
    }
}

TEST(ReplayRobots, ReplayOfASimulatedHandPlaysItDecisionForDecision) {
    simulate::Options options;
    options.seed = 99;
    options.missingSuit = true;
    options.contract = true;
    options.ai = {4, 3, 2, 4};
    for (std::uint64_t hand = 0; hand < 10; ++hand) {
        // A fresh tally for each hand makes its command count and score sums those of this hand
        // alone, which is what the replay is compared with.
        simulate::Tally tally;
        simulate::PlayHand(options, hand, tally, nullptr);
        ASSERT_EQ(tally.invariantViolations, 0u);
        const auto lines = PlayReplay(simulate::HandReplay(options, hand).dump());
        ASSERT_FALSE(lines.empty());
        const auto& last = lines.back()["state"];
        EXPECT_EQ(last["phase"], PhaseSetOver) << "hand " << hand;
        // The replay also gives a line for the starting position, so it has one more line than the
        // hand had commands.
        EXPECT_EQ(lines.size() - 1, tally.commands) << "hand " << hand;
        for (int seat = 0; seat < GAME_PLAYER; ++seat)
            EXPECT_EQ(last["seats"][seat]["total"], tally.seats[seat].totalSum) << "hand " << hand << " seat " << seat;
    }
}

TEST(ReplayRobots, BadRobotListsAreRefused) {
    struct Case {
        const char* robots;
        const char* message;
    } cases[] = {
        {R"([1, 2])", "robots must be an object"},
        {R"({"seats": [1, 1]})", "seats must be distinct, 0 to 3"},
        {R"({"seats": [4]})", "seats must be distinct, 0 to 3"},
        {R"({"seats": [1, 2], "ai": [4]})", "one AI level for each robot seat"},
        {R"({"seats": [1], "ai": [-1]})", "not an AI level 0 to 6"},
        {R"({"seats": [1, 2], "ai": [6, 7]})", "robots.ai holds 7, not an AI level 0 to 6"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string text = std::string(R"({"seed": 1, "robots": )") + c.robots + "}";
        EXPECT_FALSE(replay::ParseScenario(text, &error).has_value()) << c.robots;
        // Only a part of the message is looked for, so its wording around that part may change.
        // The last case also checks which entry is named: in the list 6, 7 it must be 7, as 6 is
        // the highest level allowed.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.robots << ": " << error;
    }
}

}  // namespace
