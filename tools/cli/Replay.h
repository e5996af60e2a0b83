// Replays a scripted hand through the rules engine's real command protocol
// and describes the state after every step, for xuezhan-cli replay, the
// scenario tests and bug reports. This is the rules-only core: it needs the
// rules engine and nothing above it. Robot seats are the add-on of
// ReplayRobots.h.
//
// A scenario is one JSON object (unknown keys are refused):
//   "about": a free text saying what the scenario shows,
//   "options": {"missing_suit", "three_fan", "self_draw_adds_base", "everyone_pays_kongs"} (booleans),
//   "dealer": 0 to 3,
//   the wall, in one of three ways:
//     "hands": four hands in the compact notation ("123m456s789p55p"), seats 0
//              to 3; the dealer's holds 14 tiles, its fourteenth written last,
//              the others 13; "draws": the tiles drawn after the deal, in
//              order ("9m4p8m"; optional); every other tile follows in code order;
//     "wall": the 108 tile codes of the wall, each code four times;
//     "seed": N, a real shuffle;
//   "commands": [[seat, command, byte0, "label"], ...]: the command is a
//              code 31 to 39 or its name ("discard", "pass", "pung", "kong"
//              on a discard, "concealed-kong", "added-kong", "win",
//              "missing-suit"); byte0 and the label
//              may be left out; byte0 is a number, a tile ("7m", for kongs)
//              or a suit letter (for a missing-suit declaration); a label
//              names the step in the printed line, so that tests and readers
//              find it by name;
//   "robots": {"seats": [1, 2, 3], "ai": [4, 4, 4]}: seats a Robot plays
//              (whenever the rules engine waits on one, it decides, as in
//              xuezhan-cli simulate; the scripted commands serve the others).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Logic/GameLogical.h"
#include "engine/base/JsonDepth.h"

namespace replay {

using Json = nlohmann::ordered_json;

// Scenario files nest a few levels; anything deeper than this is refused
// before it is parsed (a parse or a dump of deep nesting would exhaust the stack).
constexpr int kMaxJsonDepth = 32;

struct Command {
    int seat;
    int command;
    int byte0;          // payload byte 0
    std::string label;  // "" when the step has no name
};

struct Scenario {
    bool missingSuit = false;
    bool threeFan = false;
    bool selfDrawAddsBase = true;
    bool everyonePaysKongs = true;
    int dealer = 0;
    std::optional<std::array<std::uint8_t, ALL_CARD_COUNT>> wall;
    std::uint32_t seed = 0;
    std::vector<Command> commands;
    std::vector<int> robotSeats;   // seats played by a Robot
    std::vector<int> robotLevels;  // the AI level of each of them
};

using engine::JsonDepth;

// Parses and checks a scenario; nullopt with a one-line reason on error.
std::optional<Scenario> ParseScenario(const std::string& text, std::string* error);

// The wall that deals the four hands (the dealer's with its fourteenth tile
// last) and then the draws; every other tile follows in code order. Nullopt
// with a one-line reason when the tiles do not fit.
std::optional<std::array<std::uint8_t, ALL_CARD_COUNT>> WallFromHands(const std::array<std::string, GAME_PLAYER>& hands,
                                                                      int dealer, std::string_view draws,
                                                                      std::string* error);

// The state of the hand as replay prints it.
Json DescribeState(const CGameLogical& logic);

// The seats that the script does not serve (the robots add-on).
class UnscriptedSeats {
public:
    virtual ~UnscriptedSeats() = default;
    // The hand has been dealt on `logic`.
    virtual void Dealt(CGameLogical& logic) = 0;
    // The command of an unscripted seat that the rules engine waits on, if any.
    virtual std::optional<Command> Decide() = 0;
    // The seat the rules engine waits on next that the script serves, if any.
    virtual std::optional<int> ScriptedSeatWaiting() const = 0;
};

// Plays the scenario, handing each printed line to `emit` as it goes. The
// rules engine is kept in `logic`, so callers can inspect it afterwards. A
// scenario with robot seats needs `unscripted`; without it nothing is played
// and the answer is false.
bool Play(const Scenario& scenario, CGameLogical& logic, const std::function<void(const Json&)>& emit,
          UnscriptedSeats* unscripted = nullptr);

}  // namespace replay
