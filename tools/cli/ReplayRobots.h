// The robots add-on of the replay core (Replay.h): the scenario's robot
// seats are played by the computer opponents, through the same relay as
// xuezhan-cli simulate and the table. Needs the rules engine and the robots.
#pragma once

#include <functional>

#include "tools/cli/Replay.h"

namespace replay {

// Plays the scenario as Play does, with its robot seats (if any) decided by
// their Robot whenever the rules engine waits on them; each such step is
// printed with "robot": true.
void PlayWithRobots(const Scenario& scenario, CGameLogical& logic, const std::function<void(const Json&)>& emit);

}  // namespace replay
