// The rules engine's random source: rand()-style draws (0 to 2^31 - 1) from a
// seedable generator, so that tests, replays and simulations are
// reproducible. It reads no clock: the host gives it either a fixed seed or
// a seed source (the table passes the time of day), which it asks at the
// first draw and again at every shuffle. With neither, it starts from
// MT19937's default seed and keeps it.
//
// The generator is the 32-bit Mersenne Twister (MT19937), the numbers
// std::mt19937 gives for the same seed (the tests hold the two together),
// written out so that its state refill and a batch of draws (the shuffle's
// 800) run as straight loops the compiler vectorises.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

class LogicRandom {
public:
    using SeedSource = std::function<std::uint32_t()>;

    // Seeded at the first draw (a generator that is given a fixed seed first
    // never pays for that).
    LogicRandom() = default;

    int Next() {
        if (!seeded_) SeedNow(SourceSeed());
        if (at_ >= kStateSize) Refill();
        return static_cast<int>(Temper(state_[at_++]) & 0x7fffffffu);
    }

    // The next `count` draws, as `count` calls of Next would give them.
    void Fill(int* draws, int count) {
        if (!seeded_) SeedNow(SourceSeed());
        while (count > 0) {
            if (at_ >= kStateSize) Refill();
            const int run = count < kStateSize - at_ ? count : kStateSize - at_;
            const std::uint32_t* from = state_ + at_;
            for (int i = 0; i < run; ++i) draws[i] = static_cast<int>(Temper(from[i]) & 0x7fffffffu);
            at_ += run;
            draws += run;
            count -= run;
        }
    }

    // A fixed seed: every later draw follows from it, the seed source is not asked again.
    void SetSeed(std::uint32_t seed) {
        SeedNow(seed);
        fixedSeed_ = true;
    }
    bool HasFixedSeed() const { return fixedSeed_; }
    // Where the seeds come from without a fixed seed; an empty source keeps
    // the default seed.
    void SetSeedSource(SeedSource source) { source_ = std::move(source); }
    // Called at each shuffle: a new seed from the source unless a fixed seed
    // was given or there is no source.
    void Reseed() {
        if (!fixedSeed_ && source_) SeedNow(source_());
    }

private:
    static constexpr int kStateSize = 624;
    static constexpr std::uint32_t kDefaultSeed = 5489u;  // std::mt19937's

    std::uint32_t SourceSeed() const { return source_ ? source_() : kDefaultSeed; }
    static constexpr int kShift = 397;
    static constexpr std::uint32_t kMatrix = 0x9908b0dfu;
    static constexpr std::uint32_t kUpper = 0x80000000u;
    static constexpr std::uint32_t kLower = 0x7fffffffu;

    static std::uint32_t Temper(std::uint32_t z) {
        z ^= z >> 11;
        z ^= (z << 7) & 0x9d2c5680u;
        z ^= (z << 15) & 0xefc60000u;
        return z ^ (z >> 18);
    }
    static std::uint32_t Twist(std::uint32_t here, std::uint32_t next, std::uint32_t far) {
        const std::uint32_t y = (here & kUpper) | (next & kLower);
        return far ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrix);
    }

    void SeedNow(std::uint32_t seed) {
        state_[0] = seed;
        for (int i = 1; i < kStateSize; ++i)
            state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
        at_ = kStateSize;
        seeded_ = true;
    }

    // The next 624 words of the state, in three runs whose reads lie far
    // enough behind or ahead of their writes to go in vectors.
    void Refill() {
        int k = 0;
        for (; k < kStateSize - kShift; ++k) state_[k] = Twist(state_[k], state_[k + 1], state_[k + kShift]);
        for (; k < kStateSize - 1; ++k)
            state_[k] = Twist(state_[k], state_[k + 1], state_[k + kShift - kStateSize]);
        state_[kStateSize - 1] = Twist(state_[kStateSize - 1], state_[0], state_[kShift - 1]);
        at_ = 0;
    }

    std::uint32_t state_[kStateSize];
    int at_ = kStateSize;
    bool seeded_ = false;
    bool fixedSeed_ = false;
    SeedSource source_;
};
