#include "tools/cli/Replay.h"

#include <memory>

#include "Classes/Robot/RobotRelay.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

namespace replay {
namespace {

bool ReadBool(const nlohmann::json& object, const char* key, bool fallback, std::string* error, bool* ok) {
    if (!object.contains(key)) return fallback;
    if (!object[key].is_boolean()) {
        *error = std::string("options.") + key + " must be true or false";
        *ok = false;
        return fallback;
    }
    return object[key].get<bool>();
}

bool IsInt(const nlohmann::json& value, int low, int high) {
    if (!value.is_number_integer()) return false;
    const auto v = value.get<long long>();
    return v >= low && v <= high;
}

}  // namespace

std::optional<Scenario> ParseScenario(const std::string& text, std::string* error) {
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        *error = "the file is not valid JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        *error = "the file must hold one JSON object";
        return std::nullopt;
    }
    Scenario scenario;
    if (root.contains("options")) {
        const auto& options = root["options"];
        if (!options.is_object()) {
            *error = "options must be an object";
            return std::nullopt;
        }
        bool ok = true;
        scenario.missingSuit = ReadBool(options, "missing_suit", false, error, &ok);
        scenario.threeFan = ReadBool(options, "three_fan", false, error, &ok);
        scenario.selfDrawAddsBase = ReadBool(options, "self_draw_adds_base", true, error, &ok);
        scenario.everyonePaysKongs = ReadBool(options, "everyone_pays_kongs", true, error, &ok);
        if (!ok) return std::nullopt;
    }
    if (root.contains("dealer")) {
        if (!IsInt(root["dealer"], 0, 3)) {
            *error = "dealer must be a seat 0 to 3";
            return std::nullopt;
        }
        scenario.dealer = root["dealer"].get<int>();
    }
    if (root.contains("wall")) {
        const auto& wall = root["wall"];
        if (!wall.is_array() || wall.size() != ALL_CARD_COUNT) {
            *error = "wall must be an array of 108 tile codes";
            return std::nullopt;
        }
        int copies[CARD_KINDS] = {};
        std::vector<std::uint8_t> tiles;
        for (const auto& tile : wall) {
            if (!IsInt(tile, 0, MAX_CARD_CODE)) {
                *error = "wall holds " + tile.dump() + ", not a tile code 0 to 26";
                return std::nullopt;
            }
            tiles.push_back(static_cast<std::uint8_t>(tile.get<int>()));
            ++copies[tiles.back()];
        }
        for (int code = 0; code < CARD_KINDS; ++code) {
            if (copies[code] != 4) {
                *error = "wall holds tile " + std::to_string(code) + " " + std::to_string(copies[code]) +
                         " times; every code must be there exactly four times";
                return std::nullopt;
            }
        }
        scenario.wall = std::move(tiles);
    } else if (root.contains("seed")) {
        if (!root["seed"].is_number_unsigned() && !IsInt(root["seed"], 0, 0x7fffffff)) {
            *error = "seed must be a non-negative integer";
            return std::nullopt;
        }
        scenario.seed = static_cast<std::uint32_t>(root["seed"].get<unsigned long long>());
    } else {
        *error = "the scenario needs a wall or a seed";
        return std::nullopt;
    }
    if (root.contains("commands")) {
        const auto& commands = root["commands"];
        if (!commands.is_array()) {
            *error = "commands must be an array of [seat, command, byte0]";
            return std::nullopt;
        }
        for (size_t i = 0; i < commands.size(); ++i) {
            const auto& entry = commands[i];
            const std::string where = "command " + std::to_string(i) + " (" + entry.dump() + ")";
            if (!entry.is_array() || entry.size() < 2 || entry.size() > 3) {
                *error = where + " must be [seat, command] or [seat, command, byte0]";
                return std::nullopt;
            }
            if (!IsInt(entry[0], 0, 3)) {
                *error = where + ": seat must be 0 to 3";
                return std::nullopt;
            }
            if (!IsInt(entry[1], CLIENT_OUTCARD, CLIENT_DINGQUE)) {
                *error = where + ": command must be a code 31 to 39";
                return std::nullopt;
            }
            int byte0 = 0;
            if (entry.size() == 3) {
                if (!IsInt(entry[2], 0, 255)) {
                    *error = where + ": byte0 must be 0 to 255";
                    return std::nullopt;
                }
                byte0 = entry[2].get<int>();
            }
            scenario.commands.push_back({entry[0].get<int>(), entry[1].get<int>(), byte0});
        }
    }
    if (root.contains("robots")) {
        const auto& robots = root["robots"];
        if (!robots.is_object() || !robots.contains("seats") || !robots["seats"].is_array()) {
            *error = "robots must be an object {\"seats\": [seats], \"ai\": [levels]}";
            return std::nullopt;
        }
        bool listed[GAME_PLAYER] = {};
        for (const auto& seat : robots["seats"]) {
            if (!IsInt(seat, 0, 3) || listed[seat.get<int>()]) {
                *error = "robots.seats holds " + seat.dump() + "; seats must be distinct, 0 to 3";
                return std::nullopt;
            }
            listed[seat.get<int>()] = true;
            scenario.robotSeats.push_back(seat.get<int>());
        }
        if (robots.contains("ai")) {
            const auto& levels = robots["ai"];
            if (!levels.is_array() || levels.size() != scenario.robotSeats.size()) {
                *error = "robots.ai must hold one AI level for each robot seat";
                return std::nullopt;
            }
            for (const auto& level : levels) {
                if (!IsInt(level, 0, 255)) {
                    *error = "robots.ai holds " + level.dump() + ", not an AI level 0 to 255";
                    return std::nullopt;
                }
                scenario.robotLevels.push_back(level.get<int>());
            }
        } else {
            scenario.robotLevels.assign(scenario.robotSeats.size(), 4);
        }
    }
    return scenario;
}

Json DescribeState(CGameLogical& logic) {
    Json state;
    state["phase"] = logic.sysPhase;
    state["current"] = logic.m_nCurrentChair;
    state["dealer"] = logic.m_nBanker;
    state["wall_pos"] = logic.m_nCountAllot;
    state["offer"] = Json{{"seat", logic.m_OutCard.nChair}, {"tile", logic.m_OutCard.nCard}};
    state["claim"] = logic.m_nClaimCmd;
    state["end_reason"] = logic.GetEndReason();
    Json winners = Json::array();
    for (int seat = 0; seat < GAME_PLAYER; ++seat) {
        if (logic.m_bHu[seat]) winners.push_back(seat);
    }
    state["winners"] = winners;

    PLAYER_DATA* players = logic.GetPlayerData();
    STAND_CARD* stands = logic.GetStandCard();
    HU_CURT* records = logic.GetHuCurt();
    const std::int64_t* gang = logic.GetGangScore();
    Json seats = Json::array();
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        const PLAYER_DATA& player = players[seat];
        Json one;
        one["state"] = player.nState;
        Json hand = Json::array();
        for (const auto& list : player.ShouCard) {
            for (int i = 1; i <= list[0] && i < CARD_LIST_SIZE; ++i) hand.push_back(list[i]);
        }
        one["hand"] = hand;
        one["mo"] = player.nMoCard;
        Json melds = Json::array();
        for (int i = 0; i < stands[seat].nStandCount && i < MAX_STAND; ++i) {
            melds.push_back(Json{{"kind", stands[seat].nStandType[i]},
                                 {"from", stands[seat].nFromChair[i]},
                                 {"tile", stands[seat].nStandCard[i]}});
        }
        one["melds"] = melds;
        Json discards = Json::array();
        for (int i = 0; i < logic.GetNumTableCards(seat); ++i) discards.push_back(logic.GetTableCards(seat)[i]);
        one["discards"] = discards;
        const std::uint8_t* choose = logic.GetChooseBuf(seat);
        one["choose"] = Json::array({choose[0], choose[1], choose[2], choose[3]});
        one["can_choose"] = player.bCanChoose;
        const std::uint8_t* waits = logic.GetHuList(seat);
        Json waitList = Json::array();
        for (int i = 1; i <= waits[0] && i < HU_LIST_SIZE; ++i) waitList.push_back(waits[i]);
        one["waits"] = waitList;
        one["dingque"] = Json{{"done", logic.GetDingQue()[seat].bDone}, {"suit", logic.GetDingQue()[seat].nQueType}};
        const HU_CURT& record = records[seat];
        Json methods = Json::array();
        for (int i = 0; i < record.nMethodCount && i < MAX_HU_METHOD; ++i) methods.push_back(record.nMethod[i]);
        Json payers = Json::array();
        for (int i = 0; i < record.nPayerCount && i < MAX_HU_PAYER; ++i) payers.push_back(record.nPayer[i]);
        one["hu"] = Json{{"state", record.nState}, {"card", record.nHuCard}, {"methods", methods}, {"payers", payers}};
        one["fan"] = logic.GetNumFan()[seat];
        one["total"] = logic.GetScore()[seat].lScore;
        one["win_score"] = logic.GetSetWinScore()[seat];
        one["loss_score"] = logic.GetLoseScore()[seat];
        one["self_draw_bonus"] = logic.GetZiMoScore()[seat];
        one["gang"] = gang[seat];
        one["huazhu"] = logic.GetHuaZhuScore()[seat];
        one["dajiao"] = logic.GetDaJiaoScore()[seat];
        one["false_wins"] = logic.GetHuFalseCount(seat);
        seats.push_back(one);
    }
    state["seats"] = seats;
    return state;
}

void Play(const Scenario& scenario, CGameLogical& logic, const std::function<void(const Json&)>& emit) {
    // Replays never touch the player's save file.
    auto store = engine::SettingsStore::OpenInMemory();
    logic.SetSettingsStore(store.get());
    CountingLogicHost host;
    logic.SetHost(&host);
    logic.OnInit(scenario.missingSuit, scenario.threeFan, scenario.selfDrawAddsBase,
                 scenario.everyonePaysKongs ? GFXY_JIAJIAYOU : GFXY_CHENGBAO);
    logic.m_nBanker = static_cast<std::uint8_t>(scenario.dealer);

    {
        engine::LogCapture capture(engine::LogCapture::Scope::Thread);
        if (scenario.wall) {
            logic.StartHandWithWall(scenario.wall->data());
        } else {
            logic.Random().SetSeed(scenario.seed);
            logic.OnSceneStatusToPlaying(0, 1);
        }
        Json line;
        line["step"] = "deal";
        line["log"] = capture.Lines();
        line["state"] = DescribeState(logic);
        emit(line);
    }

    RobotRelay relay(logic);
    for (size_t r = 0; r < scenario.robotSeats.size(); ++r)
        relay.SetRobot(static_cast<std::uint8_t>(scenario.robotSeats[r]),
                       static_cast<std::uint8_t>(scenario.robotLevels[r]));

    auto play = [&](size_t step, const Command& command, bool robot) {
        engine::LogCapture capture(engine::LogCapture::Scope::Thread);
        std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {static_cast<std::uint8_t>(command.byte0)};
        const int before = host.logicOvers;
        const int taken = logic.OnGameMessage(static_cast<std::uint8_t>(command.seat),
                                              static_cast<std::uint8_t>(command.command), payload, COMMAND_PAYLOAD_SIZE);
        Json line;
        line["step"] = step;
        line["command"] = Json::array({command.seat, command.command, command.byte0});
        if (robot) line["robot"] = true;
        line["logic_over"] = host.logicOvers != before;
        line["log"] = capture.Lines();
        line["state"] = DescribeState(logic);
        emit(line);
        return taken != 0;
    };

    size_t step = 0;
    size_t next = 0;
    // A robot seat answers whenever the rules engine waits on it; a refused
    // robot command stops the robots (it would be refused again and again).
    bool robotsActive = !scenario.robotSeats.empty();
    for (;;) {
        if (robotsActive) {
            std::optional<RelayMove> move;
            {
                engine::LogCapture quiet(engine::LogCapture::Scope::Thread);
                move = relay.Decide();
            }
            // Claims are answered in seat order, whichever kind of seat answers:
            // a scripted seat below the robot's goes first.
            const auto scripted = relay.WaitingSeat();
            const bool scriptedFirst = scripted && move && *scripted < move->seat && next < scenario.commands.size();
            if (move && !scriptedFirst) {
                if (!play(step++, Command{move->seat, move->command, move->byte0}, true)) robotsActive = false;
                continue;
            }
        }
        if (next >= scenario.commands.size()) break;
        play(step++, scenario.commands[next++], false);
    }
    logic.SetHost(nullptr);
    logic.SetSettingsStore(nullptr);
}

}  // namespace replay
