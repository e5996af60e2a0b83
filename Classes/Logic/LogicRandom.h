// The rules engine's random source: rand()-style draws (0 to 2^31 - 1) from a
// seedable generator, so that tests, replays and simulations are
// reproducible. The game reseeds it from the clock at every shuffle; a fixed
// seed turns that off.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <random>

class LogicRandom {
public:
    // Seeded from the clock at the first draw (a generator that is given a
    // fixed seed first never pays for that).
    LogicRandom() = default;

    int Next() {
        if (!engine_) ReseedFromClockNow();
        return static_cast<int>((*engine_)() & 0x7fffffffu);
    }

    // A fixed seed: every later draw follows from it, the clock is not read again.
    void SetSeed(std::uint32_t seed) {
        engine_.emplace(seed);
        fixedSeed_ = true;
    }
    bool HasFixedSeed() const { return fixedSeed_; }
    // Called at each shuffle: reseeds from the clock unless a fixed seed was given.
    void ReseedFromClock() {
        if (!fixedSeed_) ReseedFromClockNow();
    }

private:
    void ReseedFromClockNow() { engine_.emplace(static_cast<std::uint32_t>(std::time(nullptr))); }

    std::optional<std::mt19937> engine_;  // made at the first seed
    bool fixedSeed_ = false;
};
