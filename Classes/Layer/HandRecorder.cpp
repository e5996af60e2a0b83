/*
 * Records one hand of play and writes it out as a JSON file. Start must come first, right after
 * the deal: it copies the wall, the dealer and the options and empties the command list. Command
 * then appends each command in order, and ToJson joins that record with the scores and end reason
 * read from the logic at the time of the call. Write stores the result under a numbered name.
 */
#include "Classes/Layer/HandRecorder.h"

#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "Classes/Data/HandHistory.h"
#include "engine/base/Log.h"

void HandRecorder::Start(const Options& options, const CGameLogical& logic, int level, int hand) {
    started_ = true;
    options_ = options;
    // The dealer and the wall are copied, so later changes in the logic do not reach the record.
    dealer_ = logic.m_nBanker;
    // The wall as the deal left it: the hands were dealt from its start.
    std::memcpy(wall_, logic.GetCardBuf(), ALL_CARD_COUNT);
    level_ = level;
    hand_ = hand;
    commands_.clear();
    hintsUsed_ = 0;
}

void HandRecorder::Command(std::uint8_t seat, std::uint8_t command, std::uint8_t byte0, bool robot, bool taken) {
    // Commands before the first Start are dropped. A refused one is kept with its flag, so the
    // list holds every command in the order given.
    if (started_) commands_.push_back({seat, command, byte0, robot, taken});
}

std::string HandRecorder::ToJson(const CGameLogical& logic) const {
    using Json = nlohmann::ordered_json;
    const CGameLogical& records = logic;
    Json root;
    root["options"] = Json{{"missing_suit", options_.missingSuit},
                           {"three_fan", options_.threeFan},
                           {"self_draw_adds_base", options_.selfDrawAddsBase},
                           {"everyone_pays_kongs", options_.everyonePaysKongs}};
    root["dealer"] = dealer_;
    Json wall = Json::array();
    for (std::uint8_t tile : wall_) wall.push_back(tile);
    root["wall"] = wall;
    Json commands = Json::array();
    Json robots = Json::array();
    Json refused = Json::array();
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Entry& e = commands_[i];
        commands.push_back(Json::array({e.seat, e.command, e.byte0}));
        // Robot and refused commands are listed by their index in the command list, from 0: if the
        // second of four came from a robot and the fourth was refused, the lists are [1] and [3].
        if (e.robot) robots.push_back(i);
        if (!e.taken) refused.push_back(i);
    }
    root["commands"] = commands;
    root["robot_commands"] = robots;
    root["refused_commands"] = refused;
    root["level"] = level_;
    root["hand"] = hand_;
    // False when the hand is written before its end; the totals are then those of that moment.
    root["finished"] = logic.sysPhase == PhaseSetOver;
    Json totals = Json::array();
    for (int seat = 0; seat < GAME_PLAYER; ++seat) totals.push_back(records.GetScore()[seat].lScore);
    root["totals"] = totals;
    root["end_reason"] = logic.GetEndReason();
    root["hints_used"] = hintsUsed_;
    return root.dump() + "\n";
}

bool HandRecorder::Write(const std::string& folder, int number, const CGameLogical& logic) const {
    std::error_code error;
    // The error-code form does not throw, so a folder that cannot be made does not end the program
    // here; the outcome is judged by the write below.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = std::filesystem::path(folder) / ("hand-" + std::to_string(number) + ".json");
    // Whole or not at all: a run stopped while writing leaves no half file.
    std::string why;
    if (!WriteFileWhole(path, ToJson(logic), &why)) {
        engine::DebugLog("HandRecorder: cannot write %s (%s)", path.string().c_str(), why.c_str());
        return false;
    }
    engine::DebugLog("HandRecorder: hand written to %s", path.string().c_str());
    return true;
}
