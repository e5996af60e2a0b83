/*
 * Turns a JSON scenario into a hand and plays it through the rules engine, reporting the state as
 * JSON after the deal and after every command. ParseScenario checks the text from the outside in
 * and gives up at a fault with a message in *error; a wall is read as it stands, while hands go
 * through WallFromHands, which completes them to a full wall. Play then deals from that wall or
 * from the seed and feeds the commands to the engine one at a time, letting the unscripted seats
 * move in between. Its report lines take their state from DescribeState, which only reads the
 * engine.
 */
#include "tools/cli/Replay.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>

#include "Classes/Logic/TileNotation.h"
#include "Classes/Robot/RobotLevels.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

namespace replay {
namespace {

// A value as an error message quotes it: its JSON, cut short.
std::string Brief(const nlohmann::json& value) {
    // Keeps a message short when the value is a whole array: a dump of 50 bytes becomes its first
    // 40 and three dots.
    constexpr size_t kLongest = 40;
    std::string text = value.dump();
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

// A missing key gives the fallback and is no error. *ok is only ever cleared here, so a caller can
// read several options and test it once at the end; when more than one is wrong, the message of
// the last one read remains.
bool ReadBool(const nlohmann::json& object, const char* key, bool fallback, std::string* error, bool* ok) {
    if (!object.contains(key)) return fallback;
    if (!object[key].is_boolean()) {
        *error = std::string("options.") + key + " must be true or false";
        *ok = false;
        return fallback;
    }
    return object[key].get<bool>();
}

// Accepts whole numbers only: 3.0 and true are refused. An unsigned value too large for long long
// turns negative in the conversion and so falls below low, which is never negative in the calls
// here.
bool IsInt(const nlohmann::json& value, int low, int high) {
    if (!value.is_number_integer()) return false;
    const auto v = value.get<long long>();
    return v >= low && v <= high;
}

// Payload byte 0 of a scripted command: a number, a tile ("7m") or, for a
// missing-suit declaration, a suit letter.
bool ReadByte0(const nlohmann::json& value, int command, int* byte0, std::string* why) {
    // A number is taken as it is for any command, without asking whether it names a tile or a
    // suit; that is left to the rules engine when the command is played.
    if (IsInt(value, 0, 255)) {
        *byte0 = value.get<int>();
        return true;
    }
    if (!value.is_string()) {
        *why = "byte0 must be 0 to 255, a tile or a suit letter";
        return false;
    }
    const std::string text = value.get<std::string>();
    // Only a missing-suit declaration reads a single letter as a suit; 255 is the answer for a
    // letter that names none. Everything else goes on to the tile parser, whose message then
    // explains the refusal.
    if (command == CLIENT_DINGQUE && text.size() == 1 && notation::SuitOfLetter(text[0]) != 255) {
        *byte0 = notation::SuitOfLetter(text[0]);
        return true;
    }
    std::string error;
    const auto tile = notation::ParseTile(text, &error);
    if (!tile) {
        *why = "byte0: " + error;
        return false;
    }
    *byte0 = *tile;
    return true;
}

// The command of a scripted step: its code (31 to 39) or its name. A kong
// is named by how it is made: "kong" claims the discard, "concealed-kong"
// declares four held tiles, "added-kong" adds the drawn tile to a pung.
bool ReadCommand(const nlohmann::json& value, int* command) {
    // Any code in the range is accepted as a number, whether or not the table below has a name for
    // it.
    if (IsInt(value, CLIENT_OUTCARD, CLIENT_DINGQUE)) {
        *command = value.get<int>();
        return true;
    }
    static const std::pair<const char*, int> kNames[] = {
        {"discard", CLIENT_OUTCARD},       {"pass", CLIENT_CANCEL},           {"pung", CLIENT_PENG},
        {"kong", CLIENT_MINGGANG_C},       {"concealed-kong", CLIENT_ANGANG}, {"added-kong", CLIENT_MINGGANG_M},
        {"win", CLIENT_HU},                {"missing-suit", CLIENT_DINGQUE},
    };
    if (!value.is_string()) return false;
    for (const auto& [name, code] : kNames) {
        if (value.get<std::string>() == name) {
            *command = code;
            return true;
        }
    }
    return false;
}

// Takes a complete wall in drawing order. The size is checked first, so the index into tiles stays
// in range.
std::optional<std::array<std::uint8_t, ALL_CARD_COUNT>> ReadWall(const nlohmann::json& wall, std::string* error) {
    if (!wall.is_array() || wall.size() != ALL_CARD_COUNT) {
        *error = "wall must be an array of 108 tile codes";
        return std::nullopt;
    }
    std::array<std::uint8_t, ALL_CARD_COUNT> tiles{};
    int copies[CARD_KINDS] = {};
    for (size_t i = 0; i < wall.size(); ++i) {
        // Must come before the count below: the code is used as an index into copies.
        if (!IsInt(wall[i], 0, MAX_CARD_CODE)) {
            *error = "wall holds " + Brief(wall[i]) + ", not a tile code 0 to 26";
            return std::nullopt;
        }
        tiles[i] = static_cast<std::uint8_t>(wall[i].get<int>());
        ++copies[tiles[i]];
    }
    // The length alone does not prove a full set: 108 tiles may hold code 3 five times and code 7
    // three times. The codes are checked upwards, so that wall is reported for code 3.
    for (int code = 0; code < CARD_KINDS; ++code) {
        if (copies[code] != 4) {
            *error = "wall holds tile " + std::to_string(code) + " " + std::to_string(copies[code]) +
                     " times; every code must be there exactly four times";
            return std::nullopt;
        }
    }
    return tiles;
}

// Checks only the JSON types; the notation and the number of tiles are checked by WallFromHands.
// The caller must have made sure that root has the key hands, since looking up a missing key in a
// const object is not allowed.
std::optional<std::array<std::uint8_t, ALL_CARD_COUNT>> ReadHands(const nlohmann::json& root, int dealer,
                                                                  std::string* error) {
    const auto& hands = root["hands"];
    if (!hands.is_array() || hands.size() != GAME_PLAYER) {
        *error = "hands must be an array of four hands in the compact notation, seats 0 to 3";
        return std::nullopt;
    }
    std::array<std::string, GAME_PLAYER> texts;
    for (int seat = 0; seat < GAME_PLAYER; ++seat) {
        if (!hands[seat].is_string()) {
            *error = "hands[" + std::to_string(seat) + "] must be a hand in the compact notation, not " +
                     Brief(hands[seat]);
            return std::nullopt;
        }
        texts[seat] = hands[seat].get<std::string>();
    }
    // Stays empty when the scenario names no draws; the tiles after the deal then come in the
    // order WallFromHands fills them in.
    std::string draws;
    if (root.contains("draws")) {
        if (!root["draws"].is_string()) {
            *error = "draws must be tiles in the compact notation, in the order they are drawn";
            return std::nullopt;
        }
        draws = root["draws"].get<std::string>();
    }
    return WallFromHands(texts, dealer, draws, error);
}

}  // namespace

// Builds the wall front to back: 13 tiles for each of seats 0 to 3 at indices 0 to 51, the
// dealer's fourteenth at 52, the given draws from 53 on, and last the tiles nobody named. Seat 0
// comes first whoever deals. dealer must be 0 to 3, or no hand would supply the fourteenth tile.
std::optional<std::array<std::uint8_t, ALL_CARD_COUNT>> WallFromHands(const std::array<std::string, GAME_PLAYER>& hands,
                                                                      int dealer, std::string_view draws,
                                                                      std::string* error) {
    std::vector<std::uint8_t> order;
    std::uint8_t fourteenth = INVALID_CARD;
    for (int seat = 0; seat < GAME_PLAYER; ++seat) {
        std::string why;
        auto tiles = notation::ParseTiles(hands[seat], &why);
        if (!tiles) {
            *error = "hands[" + std::to_string(seat) + "]: " + why;
            return std::nullopt;
        }
        const size_t wanted = seat == dealer ? 14 : 13;
        if (tiles->size() != wanted) {
            *error = "hands[" + std::to_string(seat) + "] holds " + std::to_string(tiles->size()) + " tiles; seat " +
                     std::to_string(seat) + (seat == dealer ? " deals and needs 14 (its fourteenth last)" : " needs 13");
            return std::nullopt;
        }
        // The last tile written in the dealer's hand is held back, so that every seat adds 13 here
        // and the fourteenth can follow all four hands.
        if (seat == dealer) {
            fourteenth = tiles->back();
            tiles->pop_back();
        }
        order.insert(order.end(), tiles->begin(), tiles->end());
    }
    order.push_back(fourteenth);
    std::string why;
    auto drawn = notation::ParseTiles(draws, &why);
    if (!drawn) {
        *error = "draws: " + why;
        return std::nullopt;
    }
    order.insert(order.end(), drawn->begin(), drawn->end());

    // Refusing a fifth copy also bounds the length: 27 codes with at most four copies each are at
    // most 108 tiles, so the copy into the wall below cannot run past its end.
    int copies[CARD_KINDS] = {};
    for (std::uint8_t tile : order) {
        if (++copies[tile] > 4) {
            *error = "the hands and draws hold " + notation::FormatTile(tile) + " more than four times";
            return std::nullopt;
        }
    }
    std::array<std::uint8_t, ALL_CARD_COUNT> wall{};
    std::copy(order.begin(), order.end(), wall.begin());
    // Fills up with the missing copies in code order, not shuffled, so the same scenario gives the
    // same wall. With 53 dealt tiles and 5 draws, filling starts at index 58 and the 50 missing
    // copies end it at exactly 108.
    size_t at = order.size();
    for (int code = 0; code < CARD_KINDS; ++code) {
        for (int k = copies[code]; k < 4; ++k) wall[at++] = static_cast<std::uint8_t>(code);
    }
    return wall;
}

// Returns the scenario, or nullopt with the reason in *error. Nothing is dealt or played here;
// whether the commands are legal in the hand shows only in Play.
std::optional<Scenario> ParseScenario(const std::string& text, std::string* error) {
    // The depth is bounded on the raw text before parsing, because later steps such as the dump in
    // Brief recurse once for each level of nesting.
    if (JsonDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        *error = "the file nests arrays and objects more than " + std::to_string(kMaxJsonDepth) + " deep";
        return std::nullopt;
    }
    if (std::string problem = engine::JsonTextProblem(text); !problem.empty()) {
        *error = "the file " + problem;
        return std::nullopt;
    }
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // next.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        *error = "the file is not valid JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        *error = "the file must hold one JSON object";
        return std::nullopt;
    }
    for (const auto& item : root.items()) {
        // The last eight are what the table's hand records add about the hand
        // as it was played (which commands robots made or the rules engine
        // refused, the totals shown, the hints asked); replaying reads none of them.
        static const char* const kKeys[] = {"about",          "options",          "dealer", "hands", "draws",
                                            "wall",           "seed",             "commands", "robots",
                                            "robot_commands", "refused_commands", "level",  "hand",  "finished",
                                            "totals",         "end_reason",       "hints_used"};
        // An unknown key is an error rather than skipped, so that a misspelt one such as dealr
        // does not quietly leave the default in force.
        if (std::find(std::begin(kKeys), std::end(kKeys), item.key()) == std::end(kKeys)) {
            *error = "unknown key \"" + item.key().substr(0, 40) + "\"";
            return std::nullopt;
        }
    }
    if (root.contains("about") && !root["about"].is_string()) {
        *error = "about must be a text";
        return std::nullopt;
    }
    Scenario scenario;
    if (root.contains("options")) {
        const auto& options = root["options"];
        if (!options.is_object()) {
            *error = "options must be an object";
            return std::nullopt;
        }
        for (const auto& item : options.items()) {
            static const char* const kOptions[] = {"missing_suit", "three_fan", "self_draw_adds_base",
                                                   "everyone_pays_kongs"};
            if (std::find(std::begin(kOptions), std::end(kOptions), item.key()) == std::end(kOptions)) {
                *error = "unknown option \"" + item.key().substr(0, 40) + "\"";
                return std::nullopt;
            }
        }
        // These fallbacks hold when options is there but lacks the key; without an options object
        // the members keep what Scenario starts them with.
        bool ok = true;
        scenario.missingSuit = ReadBool(options, "missing_suit", false, error, &ok);
        scenario.threeFan = ReadBool(options, "three_fan", false, error, &ok);
        scenario.selfDrawAddsBase = ReadBool(options, "self_draw_adds_base", true, error, &ok);
        scenario.everyonePaysKongs = ReadBool(options, "everyone_pays_kongs", true, error, &ok);
        if (!ok) return std::nullopt;
    }
    // Read before the hands, because the dealer decides which of them must hold fourteen tiles.
    if (root.contains("dealer")) {
        if (!IsInt(root["dealer"], 0, 3)) {
            *error = "dealer must be a seat 0 to 3";
            return std::nullopt;
        }
        scenario.dealer = root["dealer"].get<int>();
    }
    // Each contains counts as 0 or 1, so a scenario with both a wall and a seed gives 2 and is
    // refused: exactly one source may decide the order of the tiles.
    const int ways = root.contains("wall") + root.contains("hands") + root.contains("seed");
    if (ways != 1) {
        *error = ways == 0 ? "the scenario needs a wall, the hands or a seed"
                           : "the scenario takes one of wall, hands and seed, not several";
        return std::nullopt;
    }
    if (root.contains("draws") && !root.contains("hands")) {
        *error = "draws go with hands";
        return std::nullopt;
    }
    if (root.contains("wall")) {
        scenario.wall = ReadWall(root["wall"], error);
        if (!scenario.wall) return std::nullopt;
    } else if (root.contains("hands")) {
        scenario.wall = ReadHands(root, scenario.dealer, error);
        if (!scenario.wall) return std::nullopt;
    } else {
        // The rules engine's random source takes a 32-bit seed; a larger one is not cut down.
        const auto& seed = root["seed"];
        // The sign is settled before the unsigned conversion, which would turn -1 into a huge
        // number. A fraction such as 1.5 fails both tests, and 4294967296 is whole but one above
        // the largest seed.
        const bool whole = seed.is_number_unsigned() || (seed.is_number_integer() && seed.get<long long>() >= 0);
        if (!whole || seed.get<unsigned long long>() > 0xffffffffULL) {
            *error = "seed must be a whole number from 0 to 4294967295";
            return std::nullopt;
        }
        scenario.seed = static_cast<std::uint32_t>(seed.get<unsigned long long>());
    }
    if (root.contains("commands")) {
        const auto& commands = root["commands"];
        if (!commands.is_array()) {
            *error = "commands must be an array of [seat, command, byte0, label]";
            return std::nullopt;
        }
        std::unordered_set<std::string> labels;
        for (size_t i = 0; i < commands.size(); ++i) {
            const auto& entry = commands[i];
            // i counts the entries of the script from 0. The step numbers that Play prints also
            // count the moves of unscripted seats, so the two can differ.
            const std::string where = "command " + std::to_string(i) + " (" + Brief(entry) + ")";
            if (!entry.is_array() || entry.size() < 2 || entry.size() > 4) {
                *error = where + " must be [seat, command], [seat, command, byte0] or [seat, command, byte0, label]";
                return std::nullopt;
            }
            if (!IsInt(entry[0], 0, 3)) {
                *error = where + ": seat must be 0 to 3";
                return std::nullopt;
            }
            int code = 0;
            if (!ReadCommand(entry[1], &code)) {
                *error = where +
                         ": command must be a code 31 to 39 or one of discard, pass, pung, kong, concealed-kong, "
                         "added-kong, win, missing-suit";
                return std::nullopt;
            }
            // byte0 stays 0 when the entry has only a seat and a command.
            Command command{entry[0].get<int>(), code, 0, {}};
            std::string why;
            // The command has to be known by now: "m" is a suit for a missing-suit declaration,
            // but must parse as a tile for any other command.
            if (entry.size() >= 3 && !ReadByte0(entry[2], command.command, &command.byte0, &why)) {
                *error = where + ": " + why;
                return std::nullopt;
            }
            if (entry.size() == 4) {
                if (!entry[3].is_string() || entry[3].get<std::string>().empty()) {
                    *error = where + ": the label must be a non-empty text";
                    return std::nullopt;
                }
                command.label = entry[3].get<std::string>();
                // insert answers false in second when the label is already there, so each label
                // stands for one step.
                if (!labels.insert(command.label).second) {
                    *error = where + ": the label \"" + command.label + "\" names an earlier step too";
                    return std::nullopt;
                }
            }
            scenario.commands.push_back(std::move(command));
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
            // IsInt must be tested first: it keeps the seat in range before it indexes listed.
            if (!IsInt(seat, 0, 3) || listed[seat.get<int>()]) {
                *error = "robots.seats holds " + Brief(seat) + "; seats must be distinct, 0 to 3";
                return std::nullopt;
            }
            listed[seat.get<int>()] = true;
            scenario.robotSeats.push_back(seat.get<int>());
        }
        if (robots.contains("ai")) {
            const auto& levels = robots["ai"];
            // Levels belong to seats by position: with seats [1, 3] and ai [2, 4], seat 1 plays at
            // level 2 and seat 3 at level 4. Equal lengths keep every seat paired.
            if (!levels.is_array() || levels.size() != scenario.robotSeats.size()) {
                *error = "robots.ai must hold one AI level for each robot seat";
                return std::nullopt;
            }
            for (const auto& level : levels) {
                if (!IsInt(level, 0, kHighestAILevel)) {
                    *error = "robots.ai holds " + Brief(level) + ", not an AI level 0 to " + std::to_string(kHighestAILevel);
                    return std::nullopt;
                }
                scenario.robotLevels.push_back(level.get<int>());
            }
        } else {
            // Without ai every robot seat gets level 4, so robotLevels is as long as robotSeats
            // either way.
            scenario.robotLevels.assign(scenario.robotSeats.size(), 4);
        }
    }
    return scenario;
}

// Takes a snapshot as plain values, so a line already built does not change when the engine moves
// on. Tiles, phases and kinds are written as the engine's own numbers, not as names.
Json DescribeState(const CGameLogical& logic) {
    Json state;
    state["phase"] = logic.sysPhase;
    state["current"] = logic.m_nCurrentChair;
    state["dealer"] = logic.m_nBanker;
    state["wall_pos"] = logic.m_nCountAllot;
    state["offer"] = Json{{"seat", logic.m_OutCard.nChair}, {"tile", logic.m_OutCard.nCard}};
    state["claim"] = logic.m_nClaimCmd;
    state["end_reason"] = logic.GetEndReason();
    // Started as an explicit array, like the other lists below, because an untouched Json value
    // would print as null instead of [] when there is nothing to add.
    Json winners = Json::array();
    for (int seat = 0; seat < GAME_PLAYER; ++seat) {
        if (logic.m_bHu[seat]) winners.push_back(seat);
    }
    state["winners"] = winners;

    const PLAYER_DATA* players = logic.GetPlayerData();
    const STAND_CARD* stands = logic.GetStandCard();
    const HU_CURT* records = logic.GetHuCurt();
    const std::int64_t* gang = logic.GetGangScore();
    Json seats = Json::array();
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        const PLAYER_DATA& player = players[seat];
        Json one;
        one["state"] = player.nState;
        Json hand = Json::array();
        for (const auto& list : player.ShouCard) {
            // Byte 0 of a suit list is its count and the tiles follow from index 1: a list that
            // begins 2, 5, 6 adds 5 and 6. The second test keeps a count that is too large from
            // reading past the list.
            for (int i = 1; i <= list[0] && i < CARD_LIST_SIZE; ++i) hand.push_back(list[i]);
        }
        one["hand"] = hand;
        // The drawn tile is kept apart from the lists, so it is not part of hand above.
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
        // The waiting tiles are laid out like a suit list, with the count first and the same bound
        // on reading.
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

// Returns false, before touching logic, only when the scenario has robot seats and nobody is given
// to play them. True means the script was played to its end, not that the engine accepted every
// command. emit gets one line for the deal and one for each command played, in order.
bool Play(const Scenario& scenario, CGameLogical& logic, const std::function<void(const Json&)>& emit,
          UnscriptedSeats* unscripted) {
    if (!scenario.robotSeats.empty() && !unscripted) return false;
    // Replays never touch the player's save file.
    auto store = engine::SettingsStore::OpenInMemory();
    // logic holds bare pointers to this store and to the host below, both of which live only until
    // Play returns; they are taken back at the end.
    logic.SetSettingsStore(store.get());
    CountingLogicHost host;
    logic.SetHost(&host);
    logic.OnInit(scenario.missingSuit, scenario.threeFan, scenario.selfDrawAddsBase,
                 scenario.everyonePaysKongs ? GFXY_JIAJIAYOU : GFXY_CHENGBAO);
    const auto dealer = static_cast<std::uint8_t>(scenario.dealer);

    {
        // The block ends this capture before the first command opens its own, so each line carries
        // only the log of its own step.
        engine::LogCapture capture(engine::LogCapture::Scope::Thread);
        if (scenario.wall) {
            logic.StartHandWithWall(*scenario.wall, dealer);
        } else {
            // The seed has to be set before the hand starts, so that the deal draws from it and
            // the same seed repeats the same hand.
            logic.Random().SetSeed(scenario.seed);
            logic.StartHand(dealer, 0, 1);
        }
        Json line;
        line["step"] = "deal";
        line["log"] = capture.Lines();
        line["state"] = DescribeState(logic);
        emit(line);
    }
    // Called once, after the deal line is out and before the first Decide.
    if (unscripted) unscripted->Dealt(logic);

    // Plays one command and emits its line, whether or not the engine took it: a refused command
    // still shows its log and the state it left. The answer tells whether it was taken.
    auto play = [&](size_t step, const Command& command, bool robot) {
        engine::LogCapture capture(engine::LogCapture::Scope::Thread);
        // Only byte 0 comes from the command; the rest of the payload is zero.
        std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {static_cast<std::uint8_t>(command.byte0)};
        // Compared after the message, so logic_over is true only on the line of the command during
        // which the host's count moved.
        const int before = host.logicOvers;
        const int taken = logic.OnGameMessage(static_cast<std::uint8_t>(command.seat),
                                              static_cast<std::uint8_t>(command.command), payload, COMMAND_PAYLOAD_SIZE);
        Json line;
        line["step"] = step;
        if (!command.label.empty()) line["label"] = command.label;
        line["command"] = Json::array({command.seat, command.command, command.byte0});
        if (robot) line["robot"] = true;
        line["logic_over"] = host.logicOvers != before;
        line["log"] = capture.Lines();
        line["state"] = DescribeState(logic);
        emit(line);
        return taken != 0;
    };

    // step numbers every line after the deal, next only the script. If robots move twice between
    // entries 0 and 1 of the script, entry 1 is played as step 3.
    size_t step = 0;
    size_t next = 0;
    // An unscripted seat answers whenever the rules engine waits on it; a
    // refused command of one stops them (it would be refused again and again).
    bool unscriptedActive = unscripted != nullptr;
    for (;;) {
        if (unscriptedActive) {
            // Asked afresh in every round. When a scripted seat goes first, the move is dropped
            // unplayed and Decide is asked again after the scripted command has changed the state.
            const std::optional<Command> move = unscripted->Decide();
            // Claims are answered in seat order, whichever kind of seat answers:
            // a scripted seat below the robot's goes first.
            const auto scripted = unscripted->ScriptedSeatWaiting();
            // With a robot's move at seat 2, a scripted seat 0 that is waiting goes first, while a
            // waiting seat 3 lets the robot go first. Once the script has run out the robot always
            // goes first, or the loop would end with its move still open.
            const bool scriptedFirst = scripted && move && *scripted < move->seat && next < scenario.commands.size();
            if (move && !scriptedFirst) {
                // Going round again at once lets several unscripted moves follow each other before
                // the next scripted command. After a refusal the loop plays only what is left of
                // the script.
                if (!play(step++, *move, true)) unscriptedActive = false;
                continue;
            }
        }
        // Reached only when no unscripted move takes this round, so the hand may go on after the
        // last scripted command for as long as robots have moves.
        if (next >= scenario.commands.size()) break;
        // The answer is not used here: a refused scripted command is reported like any other and
        // the script goes on.
        play(step++, scenario.commands[next++], false);
    }
    // Both objects are destroyed on return, but logic belongs to the caller and lives on, so it
    // must not keep pointing at them.
    logic.SetHost(nullptr);
    logic.SetSettingsStore(nullptr);
    return true;
}

}  // namespace replay
