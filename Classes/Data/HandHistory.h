// HandHistory: the last hands played, kept as replay files in the data folder.
//
// Each hand the table finishes (or leaves) is one file of the replay format
// that the table's hand recorder writes and `xuezhan-cli replay` reads:
// FOLDER/hand-N.json, N counted up from the highest number already there.
// A file is written to a temporary name and renamed into place, so a hand is
// there whole or not at all; once more than kKeep files are there, the
// oldest go. Nothing here ever stops play: a folder that cannot be made or
// written is one log line and a false answer, and a file that cannot be read
// or does not parse is skipped with a log line. File names are made only
// from the folder given and the counter; names found in the folder are read
// only when they have exactly that form.
//
// HandRecord is what a replay file says about the hand: the rule options,
// the dealer, the wall as dealt and the commands the rules engine took, in
// order (those it refused changed nothing and are left out).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Logic/LogicTypes.h"

struct HandRecord {
    struct Command {
        std::uint8_t seat = 0;
        std::uint8_t command = 0;
        std::uint8_t byte0 = 0;
    };
    bool missingSuit = false;
    bool threeFan = false;
    bool selfDrawAddsBase = true;
    bool everyonePaysKongs = true;
    std::uint8_t dealer = 0;
    std::array<std::uint8_t, ALL_CARD_COUNT> wall{};
    std::vector<Command> commands;
    int level = 0;
    int hand = 0;
    bool finished = false;  // the hand reached its end (not left halfway)
};

// Writes `text` as the file `path` whole or not at all: to a temporary file
// beside it (".NAME.tmp"), flushed to the disk, then renamed into place.
// False with the reason when it cannot (nothing is left behind then).
bool WriteFileWhole(const std::filesystem::path& path, const std::string& text, std::string* why);

// Reads a replay file's text; nullopt with a one-line reason when it is not
// a hand record (bad JSON, a wall that is not 108 tiles each four times, a
// command out of range...).
std::optional<HandRecord> ParseHandRecord(std::string_view text, std::string* error);

class HandHistory {
public:
    static constexpr int kKeep = 50;
    // The files are refused above this size (a hand's file is a few kB).
    static constexpr std::uintmax_t kLargestFile = 1u << 20;
    // The history's folder under the data folder.
    static constexpr const char* kFolderName = "history";

    explicit HandHistory(std::filesystem::path folder) : folder_(std::move(folder)) {}
    const std::filesystem::path& Folder() const { return folder_; }

    // Stores `text` (a replay file) as the newest hand and removes the oldest
    // beyond kKeep. Answers the new file's number, 0 when it could not be
    // written (with a log line; nothing else changes).
    int Add(const std::string& text) const;
    // The numbers of the hands stored, oldest first.
    std::vector<int> Numbers() const;
    // The path of hand `number`.
    std::filesystem::path PathOf(int number) const;
    // Hand `number`; nullopt with a log line when it cannot be read or parsed.
    std::optional<HandRecord> Load(int number) const;
    // The newest stored hand that was played to its end and parses; the
    // files that do not parse are skipped, each with a log line.
    std::optional<HandRecord> LastFinished() const;

private:
    std::filesystem::path folder_;
};
