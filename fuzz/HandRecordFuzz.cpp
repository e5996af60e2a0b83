// Fuzz target: the hand history's files, read as the pause menu reads them
// and, when they read, rebuilt step by step as the replay viewer does:
// forward to the end, back to the middle, forward again.
#include <cstdint>
#include <string>

#include "Classes/Data/HandReplay.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto record = ParseHandRecord(fuzz::Text(data, size), &error);
    if (!record) {
        fuzz::Require(!error.empty(), "a hand record refused without a reason");
        return 0;
    }
    HandReplay replay(std::move(*record));
    replay.GoTo(replay.StepCount());
    fuzz::Require(replay.AtEnd(), "the replay did not reach its last step");
    replay.GoTo(replay.StepCount() / 2);
    fuzz::Require(replay.Step() == replay.StepCount() / 2, "the replay did not go back to the step asked");
    replay.GoTo(replay.StepCount());
    (void)replay.DisplayedPlayers();
    (void)replay.OfferOnTable();
    return 0;
}
