// The AI levels the computer opponents have, for every place that names one
// (the relay, the tools' options, the campaign data, the game's scripts).
//
// 0 to 2 discard by the basic grading, 3 adds the ready-hand search, 4 counts
// live tiles in the wall (Robot.h); 5 decides on its seat's view
// (RobotSighted.h); 6 plays its candidates out on that view (RobotPlayout.h).
#pragma once

#include <cstdint>

// The AI level played by RobotSighted.
constexpr std::uint8_t kSightedLevel = 5;
// The AI level played by RobotPlayout.
constexpr std::uint8_t kPlayoutLevel = 6;
// The highest AI level there is; higher ones are refused wherever they are named.
constexpr int kHighestAILevel = kPlayoutLevel;

constexpr bool IsAILevel(long long level) { return level >= 0 && level <= kHighestAILevel; }
