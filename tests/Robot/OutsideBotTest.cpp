// The bot protocol's content: at every decision of seeded whole hands the
// candidates are exactly moves the rules engine takes, and the level-4 robot's
// move (the fallback) is one of them; what a seat is told follows the hand
// and shows no other seat's concealed tiles; answer lines are read strictly.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/OutsideBot.h"
#include "Classes/Robot/RobotRelay.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

namespace {

using outside_bot::AnswerStatus;
using Json = nlohmann::json;

// The store is declared before the engine so that it exists when the constructor hands over its
// bare pointer, and so that it is destroyed only after the engine that was given it. Swapping the
// two members would break both.
struct Hand {
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenInMemory();
    CGameLogical logic;
    explicit Hand(std::uint32_t seed, bool missingSuit) {
        logic.SetSettingsStore(store.get());
        logic.OnInit(missingSuit, false, true, GFXY_JIAJIAYOU);
        // The seed has to be in place before the calls that start the hand; set later, the deal
        // would not follow from it and a failing hand could not be played again.
        logic.Random().SetSeed(seed);
        logic.OnTableStatusToPlaying();
        logic.OnSceneStatusToPlaying(0, 1);
    }
};

// Only the first payload byte is compared, which is enough because a move carries no other: the
// candidates below are sent with the remaining bytes zero.
bool SameMove(const RelayMove& a, const RelayMove& b) {
    return a.seat == b.seat && a.command == b.command && a.byte0 == b.byte0;
}

// Plays seeded hands with four level-4 robots; `look` sees each decision
// before it is sent and `after` every command taken.
template <typename Look, typename After>
void PlayHands(int hands, Look look, After after) {
    // A failed ASSERT in here returns from this function alone, so the calling test still runs its
    // closing checks, on totals that are then short.
    for (int h = 0; h < hands; ++h) {
        // Seeds run on from 7000 and the missing-suit rule alternates: hand 0 is seed 7000 with
        // the rule, hand 1 is seed 7001 without it.
        Hand hand(static_cast<std::uint32_t>(7000 + h), h % 2 == 0);
        RobotRelay relay(hand.logic);
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) relay.SetRobot(seat, 4);
        // A null move marks the start of a hand, before any command; callbacks that keep state
        // from hand to hand reset it on this call.
        after(hand.logic, nullptr, h);
        // The step limit keeps a hand that never finishes from hanging the test; the phase check
        // after the loop then reports it.
        for (int step = 0; step < 1000 && hand.logic.sysPhase != PhaseSetOver; ++step) {
            const std::optional<RelayMove> move = relay.Decide();
            ASSERT_TRUE(move) << "hand " << h << " step " << step;
            // The callback gets the live engine after the move was decided and before it is sent,
            // so it must not change the position, or the move would no longer fit it.
            look(hand.logic, *move, h);
            ASSERT_EQ(relay.Send(*move), 1) << "hand " << h << " step " << step;
            after(hand.logic, &*move, h);
        }
        ASSERT_EQ(hand.logic.sysPhase, PhaseSetOver) << "hand " << h;
    }
}

TEST(OutsideBot, EveryCandidateIsTakenAndTheFallbackIsOne) {
    int decisions = 0;
    std::set<std::string> kinds, actions;
    PlayHands(
        40,
        [&](CGameLogical& logic, const RelayMove& robot, int h) {
            // The question is opened for the seat the relay has just decided for, on the same
            // position, so the robot's move and the candidates can be compared directly.
            const outside_bot::Question question = outside_bot::OpenQuestion(logic, robot.seat);
            ASSERT_FALSE(question.candidates.empty()) << "hand " << h << " seat " << int(robot.seat);
            kinds.insert(question.kind);
            bool fallbackOffered = false;
            std::set<std::string> shown;
            for (const outside_bot::Candidate& candidate : question.candidates) {
                fallbackOffered = fallbackOffered || SameMove(candidate.move, robot);
                actions.insert(candidate.shown["action"].get<std::string>());
                // The set holds each candidate's JSON text, and insert reports false when that
                // text is already there, so two candidates a bot could not tell apart fail here.
                EXPECT_TRUE(shown.insert(candidate.shown.dump()).second) << "a candidate twice: " << candidate.shown;
                // Each candidate, sent to a copy of the hand, is taken.
                CGameLogical copy = logic;
                // Each candidate starts from a fresh copy of the same position, without a host to
                // call back, so trying one affects neither the next nor the hand being played.
                copy.SetHost(nullptr);
                std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {candidate.move.byte0};
                EXPECT_EQ(copy.OnGameMessage(candidate.move.seat, candidate.move.command, payload, COMMAND_PAYLOAD_SIZE), 1)
                    << "hand " << h << ": " << candidate.shown << " refused";
                // Being taken is not enough: the seat's count of false wins must also still be
                // zero after the move.
                EXPECT_EQ(copy.GetHuFalseCount(candidate.move.seat), 0) << candidate.shown;
            }
            EXPECT_TRUE(fallbackOffered) << "hand " << h << ": the robot's move [" << int(robot.command) << ", "
                                         << int(robot.byte0) << "] is not a candidate";
            // No other seat has a question in the turn phase.
            if (logic.sysPhase == PhaseThinkingOutCard) {
                for (std::uint8_t other = 0; other < GAME_PLAYER; ++other) {
                    if (other != robot.seat) {
                        EXPECT_TRUE(outside_bot::OpenQuestion(logic, other).candidates.empty());
                    }
                }
            }
            ++decisions;
        },
        [](CGameLogical&, const RelayMove*, int) {});
    // A floor against a test that passes by checking next to nothing: over 40 hands it asks for
    // more than 25 decisions a hand on average.
    EXPECT_GT(decisions, 1000);
    // Whole sets are compared, so a kind that never came up and a kind not listed here both fail.
    // The actions below need only be present; others may occur as well.
    EXPECT_EQ(kinds, (std::set<std::string>{"missing_suit", "turn", "claim"}));
    for (const char* action : {"missing_suit", "discard", "hu", "kong", "pung", "pass"})
        EXPECT_TRUE(actions.count(action)) << action << " never offered";
}

TEST(OutsideBot, EachSeatIsToldTheHandAndNothingHidden) {
    // The feeds outlive a single hand: Start is called on the same objects for every deal, which
    // also tests that nothing is carried over from the hand before.
    std::array<outside_bot::Feed, GAME_PLAYER> feeds;
    std::array<std::array<int, GAME_PLAYER>, GAME_PLAYER> melds{};  // seat told -> melds of each seat
    std::array<std::array<bool, GAME_PLAYER>, GAME_PLAYER> won{};
    std::array<int, GAME_PLAYER> ownDraws{};
    std::set<std::string> types;
    int ends = 0;
    PlayHands(
        30, [](CGameLogical&, const RelayMove&, int) {},
        [&](CGameLogical& logic, const RelayMove* taken, int h) {
            for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
                std::vector<std::string> lines;
                if (!taken) {
                    lines.push_back(feeds[seat].Start(logic, seat));
                    melds[seat] = {};
                    won[seat] = {};
                } else {
                    // Every seat's feed is given every command, whoever sent it. The result may be
                    // empty when there is nothing to tell that seat.
                    lines = feeds[seat].Events(logic, *taken);
                }
                for (const std::string& text : lines) {
                    const Json line = Json::parse(text);
                    const std::string type = line["type"];
                    types.insert(type);
                    if (type == "start") {
                        EXPECT_EQ(line["seat"], seat);
                    } else if (type == "draw") {
                        // Only a seat's own draws show the tile.
                        EXPECT_EQ(line.contains("tile"), line["seat"] == seat) << text;
                        if (line["seat"] == seat) ++ownDraws[seat];
                    } else if (type == "pung" || (type == "kong" && line["kind"] != "added")) {
                        // An added kong extends a pung already counted, so it is not a new meld: a
                        // pung and its added kong make one, a pung and any other kong make two.
                        ++melds[seat][line["seat"].get<int>()];
                    } else if (type == "win") {
                        won[seat][line["seat"].get<int>()] = true;
                    } else if (type == "end") {
                        EXPECT_EQ(line["scores"].size(), 4u);
                        // All four seats are told of the end; counting it for seat 0 alone makes
                        // the total the number of hands, 30, and not 120.
                        if (seat == 0) ++ends;
                    }
                    EXPECT_LE(line["wall"].get<int>(), 55) << text;
                }
                // The last line of a step shows the wall as it is now.
                if (!lines.empty()) {
                    // The minimum keeps the expected count from going below zero should the
                    // engine's draw position pass the end of the wall.
                    EXPECT_EQ(Json::parse(lines.back())["wall"],
                              ALL_CARD_COUNT - std::min<int>(logic.m_nCountAllot, ALL_CARD_COUNT));
                }
                // What each seat was told is added up and held against the engine after every
                // command, so a line left out, repeated or credited to the wrong seat fails at the
                // step where it happens.
                for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) {
                    EXPECT_EQ(melds[seat][s], logic.GetStandCard()[s].nStandCount) << "hand " << h << " seat " << int(s);
                    EXPECT_EQ(won[seat][s], logic.m_bHu[s] != 0) << "hand " << h << " seat " << int(s);
                }
            }
        });
    EXPECT_EQ(ends, 30);
    for (const char* type : {"start", "missing_suit", "draw", "discard", "pung", "kong", "win", "end"})
        EXPECT_TRUE(types.count(type)) << type << " never told";
    for (int draws : ownDraws) EXPECT_GT(draws, 0);
}

TEST(OutsideBot, AnswerLinesAreReadStrictly) {
    struct Case {
        std::string line;
        AnswerStatus status;
    };
    // The text is a valid answer to question 5 apart from its length: the padding alone is as long
    // as the limit, so the characters around it push the line over.
    const std::string tooLong = R"({"id": 5, "choice": 1)" + std::string(outside_bot::kMaxAnswerBytes, ' ') + "}";
    // A value of the wrong type is Malformed, while a whole number outside the list is
    // NotACandidate: 2.0 is the former, 3 and -1 the latter. The largest 64-bit number checks that
    // a choice is not narrowed into range or wrapped. An array nested too deep counts as NotJson
    // although its syntax is valid.
    const std::vector<Case> cases = {
        // taken
        {R"({"id": 5, "choice": 2})", AnswerStatus::Chosen},
        {R"({"choice":0,"id":5})", AnswerStatus::Chosen},
        // an answer to a question decided already, passed over
        {R"({"id": 4, "choice": 0})", AnswerStatus::Stale},
        // refused
        {"", AnswerStatus::NotJson},
        {"choice 2", AnswerStatus::NotJson},
        {R"({"id": 5, "choice": 2} {"id": 5, "choice": 1})", AnswerStatus::NotJson},
        {tooLong, AnswerStatus::NotJson},
        {R"({"id": 5, "choice": [[[1]]]})", AnswerStatus::NotJson},
        {R"([5, 2])", AnswerStatus::Malformed},
        {R"({"id": 5})", AnswerStatus::Malformed},
        {R"({"id": 5, "choice": 2, "why": "pairs"})", AnswerStatus::Malformed},
        {R"({"id": "5", "choice": 2})", AnswerStatus::Malformed},
        {R"({"id": -5, "choice": 2})", AnswerStatus::Malformed},
        {R"({"id": 5, "choice": 2.0})", AnswerStatus::Malformed},
        {R"({"id": 5, "choice": true})", AnswerStatus::Malformed},
        {R"({"id": 6, "choice": 0})", AnswerStatus::WrongId},
        {R"({"id": 5, "choice": 3})", AnswerStatus::NotACandidate},
        {R"({"id": 5, "choice": -1})", AnswerStatus::NotACandidate},
        {R"({"id": 5, "choice": 18446744073709551615})", AnswerStatus::NotACandidate},
    };
    for (const Case& c : cases) {
        // Question 5 is open with three candidates, so the choices run from 0 to 2. Id 4 is
        // therefore stale and id 6 wrong; choice 2 is taken and choice 3 refused.
        const outside_bot::Answer answer = outside_bot::ReadAnswer(c.line, 5, 3);
        // The line is cut to 80 characters so that a failure on the overlong case does not flood
        // the output.
        EXPECT_EQ(static_cast<int>(answer.status), static_cast<int>(c.status)) << c.line.substr(0, 80);
        if (c.status == AnswerStatus::Chosen) {
            EXPECT_LT(answer.choice, 3u);
        }
    }
}

}  // namespace
