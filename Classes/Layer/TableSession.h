// What the tables of one run of the program share: the seed of the deals
// (for reproducible hands), the folder that receives a replay file of every
// hand played, and the number of hands dealt and written so far. Each table
// controller (GameDesk) plays one hand and then dies with its scene, so
// these live here, process-wide; the desktop program sets them from its
// command line (--seed, --record) and the data folder, and tests reset them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OutsideSeat;

struct TableSession {
    // Opponent seats (1 to 3) played by an outside bot (xuezhan --bot), not
    // owned; null: our robot plays the seat.
    std::array<OutsideSeat*, 4> outsideSeats{};
    // Hand k (from 0) is dealt with seed + k; without a seed the rules
    // engine seeds itself from the clock.
    std::optional<std::uint32_t> seed;
    // Every finished hand is written there as hand-N.json (N from 1); empty: none.
    std::string recordDir;
    // The last hands are kept there too, rotated (HandHistory); empty: none.
    // The desktop program sets it to the data folder's "history".
    std::string historyDir;
    // A wall to deal every hand from (108 tile codes, each four times) with
    // this dealer, instead of a shuffle: a hand reproduced from its replay
    // file, or a scripted table in tests.
    std::optional<std::vector<std::uint8_t>> wall;
    std::uint8_t dealer = 0;
    int handsDealt = 0;
    int handsRecorded = 0;

    // Never destroyed: a table torn down at the very end of the process
    // (the director's own destruction) still finds it.
    static TableSession& Current() {
        static TableSession* session = new TableSession;
        return *session;
    }
    // Back to no seed, no recording, no hands (tests).
    static void Reset() { Current() = TableSession{}; }
};
