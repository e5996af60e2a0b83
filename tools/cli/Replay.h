// Replays a scripted hand through the rules engine's real command protocol
// and describes the state after every step, for xuezhan-cli replay, the
// scenario tests and bug reports.
//
// A scenario is JSON: {"options": {"missing_suit", "three_fan",
// "self_draw_adds_base", "everyone_pays_kongs"}, "dealer": 0,
// "wall": [108 tile codes] or "seed": N, "commands": [[seat, command, byte0], ...],
// "robots": {"seats": [1, 2, 3], "ai": [4, 4, 4]}}. Whenever the rules engine
// waits on a robot seat, that seat's Robot decides (as in xuezhan-cli
// simulate) and its command is played and printed with "robot": true; the
// scripted commands serve the other seats, in order.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Logic/GameLogical.h"

namespace replay {

using Json = nlohmann::ordered_json;

struct Command {
    int seat;
    int command;
    int byte0;  // payload byte 0
};

struct Scenario {
    bool missingSuit = false;
    bool threeFan = false;
    bool selfDrawAddsBase = true;
    bool everyonePaysKongs = true;
    int dealer = 0;
    std::optional<std::vector<std::uint8_t>> wall;
    std::uint32_t seed = 0;
    std::vector<Command> commands;
    std::vector<int> robotSeats;   // seats played by a Robot
    std::vector<int> robotLevels;  // the AI level of each of them
};

// Parses and checks a scenario; nullopt with a one-line reason on error.
std::optional<Scenario> ParseScenario(const std::string& text, std::string* error);

// The state of the hand as replay prints it.
Json DescribeState(CGameLogical& logic);

// Plays the scenario, handing each printed line to `emit` as it goes. The
// rules engine is kept in `logic`, so callers can inspect it afterwards.
void Play(const Scenario& scenario, CGameLogical& logic, const std::function<void(const Json&)>& emit);

}  // namespace replay
