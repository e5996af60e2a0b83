// The replay file of one hand played at the table, in the scenario format of
// `xuezhan-cli replay`: the rule options, the dealer, the wall as dealt
// (108 tile codes) and every command sent to the rules engine in order as
// [seat, command, byte0], with the indexes of the robots' commands listed
// apart ("robot_commands"), so that the replay reaches the same records as
// the table did. The table controller feeds it; it writes the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Logic/GameLogical.h"

class HandRecorder {
public:
    struct Options {
        bool missingSuit = false;
        bool threeFan = false;
        bool selfDrawAddsBase = true;
        bool everyonePaysKongs = true;
    };

    // The hand as dealt: read right after the deal.
    void Start(const Options& options, const CGameLogical& logic, int level, int hand);
    void Command(std::uint8_t seat, std::uint8_t command, std::uint8_t byte0, bool robot, bool taken);
    bool IsStarted() const { return started_; }
    std::size_t CommandCount() const { return commands_.size(); }
    // The coach's hints the player asked for in the hand ("hints_used").
    void SetHintsUsed(int hints) { hintsUsed_ = hints; }
    // The commands the rules engine took: the steps of the hand's replay file.
    std::size_t TakenCount() const {
        std::size_t n = 0;
        for (const Entry& e : commands_) n += e.taken;
        return n;
    }

    // The scenario as JSON text; `logic` gives the final totals when the hand is over.
    std::string ToJson(const CGameLogical& logic) const;
    // Writes folder/hand-N.json; false with a log line when it cannot.
    bool Write(const std::string& folder, int number, const CGameLogical& logic) const;

private:
    struct Entry {
        std::uint8_t seat, command, byte0;
        bool robot, taken;
    };
    bool started_ = false;
    Options options_;
    std::uint8_t dealer_ = 0;
    std::uint8_t wall_[ALL_CARD_COUNT] = {};
    int level_ = 0;
    int hand_ = 0;
    std::vector<Entry> commands_;
    int hintsUsed_ = 0;
};
