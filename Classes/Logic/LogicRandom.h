// The rules engine's random source: rand()-style draws (0 to 2^31 - 1) from a
// seedable generator, so that tests, replays and simulations are
// reproducible. The game reseeds it from the clock at every shuffle; a fixed
// seed turns that off.
#pragma once

#include <cstdint>
#include <ctime>
#include <random>

class LogicRandom {
public:
    LogicRandom() : engine_(static_cast<std::uint32_t>(std::time(nullptr))) {}

    int Next() { return static_cast<int>(engine_() & 0x7fffffffu); }

    // A fixed seed: every later draw follows from it, the clock is not read again.
    void SetSeed(std::uint32_t seed) {
        engine_.seed(seed);
        fixedSeed_ = true;
    }
    bool HasFixedSeed() const { return fixedSeed_; }
    // Called at each shuffle: reseeds from the clock unless a fixed seed was given.
    void ReseedFromClock() {
        if (!fixedSeed_) engine_.seed(static_cast<std::uint32_t>(std::time(nullptr)));
    }

private:
    std::mt19937 engine_;
    bool fixedSeed_ = false;
};
