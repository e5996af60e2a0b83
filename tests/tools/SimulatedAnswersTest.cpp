// The answers of the rules engine and the robots, held against a record:
// seeded hands under every rule option and AI level, played through the relay
// as xuezhan-cli simulate plays them, must give the same summary, the same
// state after every step (every record a reader can see, the log lines of
// each command) and the same replay output as when the record was taken.
// The record, tests/fixtures/answers/simulated_hands.json, is written by
// this test (XUEZHAN_RECORD_ANSWERS=FILE); a change that alters any answer
// fails here. Each hand keeps its digest and a chain of short digests, one
// per step, so that a difference is told as the first hand and step that
// differ: the seat, its command and tile, and the table in the notation.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/TileNotation.h"
#include "Classes/Robot/RobotRelay.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tools/cli/ReplayRobots.h"
#include "tools/cli/Simulate.h"

namespace {

using Json = nlohmann::ordered_json;

// All digests rest on this count: one digest covers the 20 hands of a configuration, 32
// configurations make a test, so each test steps through 640 hands. Another value changes every
// recorded answer.
constexpr std::uint64_t kHandsPerConfig = 20;
// An index counted from zero, kept below kHandsPerConfig so that the replayed hand is also one of
// those PlayHand steps through.
constexpr std::uint64_t kReplayedHand = 3;

// FNV-1a over everything added.
class Digest {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            // The xor comes before the multiplication, so the result depends on the order of the
            // bytes as well as on their values.
            hash_ ^= bytes[i];
            hash_ *= 1099511628211ull;
        }
    }
    template <typename T>
    void Value(const T& value) {
        // Hashes the bytes of the object in memory, arrays included. It suits plain values without
        // padding; a struct with gaps would bring in undefined bytes.
        Add(&value, sizeof value);
    }
    void Text(const std::string& text) {
        Add(text.data(), text.size());
        // The closing newline keeps the borders between texts: "ab" then "c" hashes differently
        // from "a" then "bc".
        Value('\n');
    }
    // A counted list: its count and the entries it counts.
    void Counted(const std::uint8_t* list, int size) {
        // Entry 0 holds the count, so n + 1 bytes are hashed and leftovers behind the counted
        // entries have no effect. A count that is too large is cut to the array: with size 15, a
        // count of 13 hashes 14 bytes and a count of 20 hashes all 15.
        const int n = list[0] < size ? list[0] : size - 1;
        Add(list, static_cast<size_t>(n) + 1);
    }
    std::string Hex() const {
        // Sixteen digits, padded with zeros, and the terminator.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

private:
    std::uint64_t hash_ = 1469598103934665603ull;
};

// Every record and plain value of the rules engine that a reader can see.
void AddState(Digest& d, const CGameLogical& logic) {
    // The digest has no field names, only bytes in this order. Adding, removing or moving a value
    // here changes every "steps" digest, and the record must then be taken again.
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        const PLAYER_DATA& player = logic.GetPlayerData()[seat];
        d.Value(player.nState);
        d.Value(player.nShouCount);
        d.Value(player.nMoCard);
        for (const auto& list : player.ShouCard) d.Counted(list, CARD_LIST_SIZE);
        d.Value(player.bCanChoose);
        const STAND_CARD& stand = logic.GetStandCard()[seat];
        d.Value(stand.nStandCount);
        // The count is hashed as it stands, but the loop also stops at MAX_STAND so that it stays
        // within the arrays.
        for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
            d.Value(stand.nStandType[i]);
            d.Value(stand.nFromChair[i]);
            d.Value(stand.nTakeCard[i]);
            d.Value(stand.nStandCard[i]);
        }
        d.Counted(logic.GetHuList(seat), HU_LIST_SIZE);
        d.Add(logic.GetChooseBuf(seat), CHOOSE_BUF_SIZE);
        d.Value(logic.GetHuCurt()[seat]);
        d.Value(logic.GetDingQue()[seat]);
        // The number goes in before the cards, so that the same bytes split differently between
        // seats give another digest.
        const std::uint8_t discards = logic.GetNumTableCards(seat);
        d.Value(discards);
        d.Add(logic.GetTableCards(seat), discards);
        d.Value(logic.GetScore()[seat]);
        d.Value(logic.GetNumFan()[seat]);
        d.Value(logic.GetHuFalseCount(seat));
        d.Value(logic.GetSetWinScore()[seat]);
        d.Value(logic.GetLoseScore()[seat]);
        d.Value(logic.GetZiMoScore()[seat]);
        d.Value(logic.GetHuaZhuScore()[seat]);
        d.Value(logic.GetDaJiaoScore()[seat]);
        d.Value(logic.GetHuDelta()[seat]);
        d.Value(logic.GetGangDelta()[seat]);
        d.Value(logic.GetGangScore()[seat]);
        for (int j = 0; j < GAME_PLAYER; ++j) d.Value(logic.GetGangMatrix(seat, j));
    }
    d.Value(logic.sysPhase);
    d.Value(logic.m_nCurrentChair);
    d.Value(logic.m_nBanker);
    d.Value(logic.m_OutCard);
    d.Value(logic.m_nCountAllot);
    d.Value(logic.m_nClaimCmd);
    d.Value(logic.m_bFirstTurn);
    d.Value(logic.m_nMoCount);
    d.Value(logic.GetEndReason());
    d.Value(logic.m_bHu);
    d.Value(logic.m_nHuCount);
    d.Value(logic.m_nBestChair);
    d.Value(logic.m_nWinnerCount);
    d.Value(logic.m_nWinners);
    d.Value(logic.m_bRobGang);
    d.Value(logic.m_nRobCard);
    d.Value(logic.m_nRobChair);
    d.Value(logic.m_bGangFlag);
    d.Value(logic.m_llGangPoints);
    d.Value(logic.m_nGangRecordChair);
    d.Value(logic.m_nGangMaker);
    d.Value(logic.m_bGangPointsMoved);
    d.Value(logic.m_bGangKai);
}

void AddLog(Digest& d, const engine::LogCapture& capture) {
    for (const std::string& line : capture.Lines()) d.Text(line);
}

// What a reader of a difference needs of the table: each seat's held tiles,
// drawn tile, melds and discards in the notation, the phase, the seat to
// act and the tile on offer.
std::string DescribeTable(const CGameLogical& logic) {
    std::string text = "phase " + std::to_string(logic.sysPhase) + ", seat " +
                       std::to_string(logic.m_nCurrentChair) + " to act, on offer " +
                       (logic.m_OutCard.nCard == INVALID_CARD ? std::string("nothing")
                                                              : notation::FormatTile(logic.m_OutCard.nCard));
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        const PLAYER_DATA& player = logic.GetPlayerData()[seat];
        std::vector<std::uint8_t> held;
        for (const auto& list : player.ShouCard) {
            for (int i = 1; i <= list[0] && i < CARD_LIST_SIZE; ++i) held.push_back(list[i]);
        }
        text += "\n  seat " + std::to_string(seat) + ": " + notation::FormatTiles(held);
        if (player.nMoCard != INVALID_CARD) text += " drew " + notation::FormatTile(player.nMoCard);
        const STAND_CARD& stand = logic.GetStandCard()[seat];
        for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i)
            text += std::string(stand.nStandType[i] == STAND_PENG ? " pung " : " kong ") +
                    notation::FormatTile(stand.nStandCard[i]);
        text += ", discards ";
        for (int i = 0; i < logic.GetNumTableCards(seat) && i < TABLE_CARD_SIZE; ++i)
            text += notation::FormatTile(logic.GetTableCards(seat)[i]);
        if (logic.m_bHu[seat]) text += ", won";
    }
    return text;
}

// A seat's command as a reader names it, with its tile, on the table before it.
std::string DescribeMove(const CGameLogical& logic, const RelayMove& move) {
    static const char* const kNames[] = {"discard",        "pass",       "chow", "pung",        "kong",
                                         "concealed-kong", "added-kong", "win",  "missing-suit"};
    const bool named = move.command >= CLIENT_OUTCARD && move.command <= CLIENT_DINGQUE;
    std::string text = "seat " + std::to_string(move.seat) + " " +
                       (named ? kNames[move.command - CLIENT_OUTCARD] : "command " + std::to_string(move.command));
    if (move.command == CLIENT_OUTCARD) {
        const std::uint8_t tile = logic.CardAtHandIndex(move.seat, move.byte0);
        text += " " + (tile <= MAX_CARD_CODE ? notation::FormatTile(tile) : std::string("nothing")) + " (index " +
                std::to_string(move.byte0) + ")";
    } else if (move.command == CLIENT_ANGANG || move.command == CLIENT_MINGGANG_M) {
        text += " " + notation::FormatTile(move.byte0);
    } else if (move.command == CLIENT_DINGQUE) {
        text += std::string(" ") + notation::SuitLetter(move.byte0);
    }
    return text;
}

// One hand's answers: the digest of all its steps and, after the deal and
// after each step, the low byte of the digest so far (two hex digits). The
// low byte of FNV-1a takes in every byte added, and with the same bytes
// added two different low bytes stay different (xor and an odd factor
// modulo 256 are one to one): the first pair of digits that differs names
// the first step that differs. (Changes that cancel in those eight bits,
// once in 256, are first seen at a later step or only in the digest.)
struct HandAnswers {
    std::string digest;
    std::string chain;
};

// One hand as simulate deals and plays it, every step added to its digest.
// With `describe` >= 0, *description tells that step (0 the deal, k the
// k-th command) and the table after it.
HandAnswers PlayHand(const simulate::Options& options, std::uint64_t hand, int describe = -1,
                     std::string* description = nullptr) {
    static auto store = engine::SettingsStore::OpenInMemory();
    HandAnswers answers;
    Digest d;
    auto link = [&] { answers.chain += d.Hex().substr(14); };
    CGameLogical logic;
    CountingLogicHost host;
    logic.SetHost(&host);
    logic.SetSettingsStore(store.get());
    logic.OnInit(options.missingSuit, options.threeFan, options.selfDrawAddsBase,
                 options.contract ? GFXY_CHENGBAO : GFXY_JIAJIAYOU);
    logic.Random().SetSeed(simulate::HandSeed(options.seed, hand));
    logic.OnTableStatusToPlaying();
    {
        engine::LogCapture capture(engine::LogCapture::Scope::Thread);
        logic.OnSceneStatusToPlaying(options.featureP, options.featureQ);
        AddLog(d, capture);
    }
    d.Add(logic.GetCardBuf(), ALL_CARD_COUNT);
    AddState(d, logic);
    link();
    if (describe == 0)
        *description = "the deal (dealer " + std::to_string(logic.m_nBanker) + "): " + DescribeTable(logic);

    RobotRelay relay(logic);
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) relay.SetRobot(seat, options.ai[seat]);
    for (int step = 0; step < 1000 && logic.sysPhase != PhaseSetOver; ++step) {
        const auto move = relay.Decide();
        EXPECT_TRUE(move.has_value()) << "hand " << hand << " step " << step;
        if (!move) break;
        const std::string told = describe == step + 1 ? DescribeMove(logic, *move) : std::string();
        d.Value(move->seat);
        d.Value(move->command);
        d.Value(move->byte0);
        engine::LogCapture capture(engine::LogCapture::Scope::Thread);
        const int overs = host.logicOvers;
        const int taken = relay.Send(*move);
        d.Value(taken);
        d.Value(host.logicOvers - overs);
        AddLog(d, capture);
        AddState(d, logic);
        link();
        if (describe == step + 1) {
            *description = "command " + std::to_string(step + 1) + " (" + told + (taken ? "" : ", refused") +
                           "); the table after it: " + DescribeTable(logic);
        }
        if (!taken) break;
    }
    answers.digest = d.Hex();
    return answers;
}

// The first hand of a configuration whose answers differ from the record,
// told with its first differing step; empty when none differs.
std::string FirstDifference(const simulate::Options& options, const Json& computed, const Json& recorded) {
    if (!recorded.is_array()) return "the record keeps no hands";
    for (std::size_t hand = 0; hand < computed.size(); ++hand) {
        if (hand >= recorded.size()) return "hand " + std::to_string(hand) + " is not in the record";
        const Json& now = computed[hand];
        const Json& then = recorded[hand];
        if (now == then) continue;
        const std::string chain = now.value("chain", ""), kept = then.value("chain", "");
        std::size_t at = 0;
        while (at < chain.size() && at < kept.size() && chain.compare(at, 2, kept, at, 2) == 0) at += 2;
        const std::string where = "hand " + std::to_string(hand) + " (seed " +
                                  std::to_string(simulate::HandSeed(options.seed, hand)) + ")";
        if (at >= chain.size() && at >= kept.size())
            return where + " differs in its digest, not in any step's short digest";
        if (at >= chain.size() || at >= kept.size()) {
            return where + " has " + std::to_string(chain.size() / 2 - 1) + " commands, the record " +
                   std::to_string(kept.size() / 2 - 1) + "; the first " + std::to_string(at / 2 - 1) + " agree";
        }
        std::string description;
        PlayHand(options, hand, static_cast<int>(at / 2), &description);
        return where + " differs first at " + description;
    }
    return computed.size() < recorded.size() ? "the record keeps more hands" : "";
}

Json WithoutTimes(Json summary) {
    // These values vary with the machine or the way of running, not with the play, so they would
    // break the comparison. The summary is passed by value and the caller's copy keeps them.
    for (const char* key : {"seconds", "hands_per_second", "threads", "max_decision_us", "p99_decision_us"})
        summary.erase(key);
    return summary;
}

struct Config {
    std::string name;
    simulate::Options options;
};

// Every combination of the rule options, with the feature deal off and on,
// for one assignment of AI levels.
std::vector<Config> Configs(std::array<std::uint8_t, 4> ai) {
    std::vector<Config> configs;
    // Each bit of the number is one choice. With bits = 13 (8 + 4 + 1) missingSuit and contract
    // are on, threeFan and selfDrawAddsBase are off, and the feature values are 0 and 1.
    for (int bits = 0; bits < 32; ++bits) {
        Config c;
        c.options.hands = kHandsPerConfig;
        // The AI part is 4, 8, 12, 16 or 13 for the five tests, always below the step of 17, so no
        // two configurations share a seed. AI 4321 with bits = 13 gives 1000 + 221 + 12 + 1 =
        // 1234.
        c.options.seed = 1000 + static_cast<std::uint64_t>(bits) * 17 + ai[0] * 3 + ai[3];
        c.options.ai = ai;
        c.options.missingSuit = bits & 1;
        c.options.threeFan = bits & 2;
        // The one inverted bit: a clear bit turns this option on.
        c.options.selfDrawAddsBase = !(bits & 4);
        c.options.contract = bits & 8;
        c.options.featureP = bits & 16 ? 1 : 0;
        c.options.featureQ = bits & 16 ? 3 : 1;
        c.options.threads = 1;
        // The key by which CheckAnswers finds the entry in the record, such as "ai 4321 rules 13".
        // A new format would leave the recorded entries unmatched.
        c.name = "ai " + std::to_string(ai[0]) + std::to_string(ai[1]) + std::to_string(ai[2]) + std::to_string(ai[3]) +
                 " rules " + std::to_string(bits);
        configs.push_back(c);
    }
    return configs;
}

Json Answers(const Config& c) {
    engine::SetLogToStandardError(false);
    Json out;
    out["name"] = c.name;
    Json hands = Json::array();
    for (std::uint64_t hand = 0; hand < c.options.hands; ++hand) {
        const HandAnswers answers = PlayHand(c.options, hand);
        hands.push_back({{"digest", answers.digest}, {"chain", answers.chain}});
    }
    out["hands"] = std::move(hands);
    out["summary"] = WithoutTimes(simulate::ToJson(c.options, simulate::Run(c.options, nullptr)));
    // The replay file of one hand, and what replay prints for it.
    const Json scenarioFile = simulate::HandReplay(c.options, kReplayedHand);
    Digest replayed;
    replayed.Text(scenarioFile.dump());
    std::string error;
    const auto scenario = replay::ParseScenario(scenarioFile.dump(), &error);
    EXPECT_TRUE(scenario.has_value()) << error;
    if (scenario) {
        CGameLogical logic;
        replay::PlayWithRobots(*scenario, logic, [&](const Json& line) { replayed.Text(line.dump()); });
    }
    out["replay"] = replayed.Hex();
    return out;
}

Json Recorded() {
    std::ifstream in(std::string(XUEZHAN_FIXTURES) + "/answers/simulated_hands.json");
    std::stringstream text;
    text << in.rdbuf();
    // Parsing without exceptions: a missing or broken file gives a discarded value, which is not
    // an object and fails the first check in CheckAnswers.
    return Json::parse(text.str(), nullptr, false);
}

void CheckAnswers(std::array<std::uint8_t, 4> ai) {
    const char* record = std::getenv("XUEZHAN_RECORD_ANSWERS");
    const Json recorded = record ? Json::object() : Recorded();
    if (!record) {
        ASSERT_TRUE(recorded.is_object() && recorded.contains("configs")) << "no record of answers";
    }
    Json computed = Json::array();
    for (const Config& c : Configs(ai)) {
        const Json answers = Answers(c);
        computed.push_back(answers);
        if (record) continue;
        const Json* expected = nullptr;
        for (const Json& entry : recorded["configs"]) {
            if (entry["name"] == c.name) expected = &entry;
        }
        ASSERT_NE(expected, nullptr) << c.name << " is not in the record";
        EXPECT_EQ(answers["summary"], (*expected)["summary"]) << c.name;
        EXPECT_EQ(FirstDifference(c.options, answers["hands"], expected->value("hands", Json())), "") << c.name;
        EXPECT_EQ(answers["replay"], (*expected)["replay"]) << c.name << ": the replay differs";
    }
    if (record) {
        // Each test adds its configurations to the record file.
        std::ifstream in(record);
        Json file = Json::parse(in, nullptr, false);
        if (!file.is_object()) file = Json{{"configs", Json::array()}};
        for (const Json& entry : computed) file["configs"].push_back(entry);
        std::ofstream(record) << file.dump(1) << "\n";
    }
}

// A record that differs is told by its first differing hand and step.
TEST(SimulatedAnswers, ADifferenceIsToldAsItsFirstHandAndStep) {
    engine::SetLogToStandardError(false);
    Config c = Configs({2, 2, 2, 2})[5];
    c.options.hands = 4;
    const Json computed = Answers(c)["hands"];
    EXPECT_EQ(FirstDifference(c.options, computed, computed), "");
    const std::string seed = std::to_string(simulate::HandSeed(c.options.seed, 2));
    struct Case {
        const char* what;
        void (*spoil)(Json& hands);
        std::string told;  // how the message starts
    } cases[] = {
        {"a step", [](Json& h) { h[2]["chain"] = h[2]["chain"].get<std::string>().replace(20, 2, "zz"); },
         "hand 2 (seed " + seed + ") differs first at command 10 (seat "},
        {"the deal", [](Json& h) { h[2]["chain"] = "zz" + h[2]["chain"].get<std::string>().substr(2); },
         "hand 2 (seed " + seed + ") differs first at the deal (dealer "},
        {"the digest alone", [](Json& h) { h[2]["digest"] = "0000000000000000"; },
         "hand 2 (seed " + seed + ") differs in its digest, not in any step's short digest"},
        {"a step more", [](Json& h) { h[2]["chain"] = h[2]["chain"].get<std::string>() + "00"; }, "hand 2 (seed " + seed + ") has "},
        {"a hand less", [](Json& h) { h.erase(3); }, "hand 3 is not in the record"},
    };
    for (const Case& k : cases) {
        Json recorded = computed;
        k.spoil(recorded);
        const std::string told = FirstDifference(c.options, computed, recorded);
        EXPECT_EQ(told.rfind(k.told, 0), 0u) << k.what << ": " << told;
    }
    // The step is told in the notation with the table after it.
    Json recorded = computed;
    cases[0].spoil(recorded);
    const std::string told = FirstDifference(c.options, computed, recorded);
    for (const char* part : {"the table after it: phase ", "\n  seat 0: ", "\n  seat 3: ", ", discards "})
        EXPECT_NE(told.find(part), std::string::npos) << part << " in " << told;
}

TEST(SimulatedAnswers, Level1) { CheckAnswers({1, 1, 1, 1}); }
TEST(SimulatedAnswers, Level2) { CheckAnswers({2, 2, 2, 2}); }
TEST(SimulatedAnswers, Level3) { CheckAnswers({3, 3, 3, 3}); }
TEST(SimulatedAnswers, Level4) { CheckAnswers({4, 4, 4, 4}); }
// Four different levels at one table; the other tests seat four equal robots.
TEST(SimulatedAnswers, MixedLevels) { CheckAnswers({4, 3, 2, 1}); }

}  // namespace
