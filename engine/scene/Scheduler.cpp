#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Frame deltas add up in floating point; a tick due at 1.0 s must not slip a
// frame because ten deltas of 0.1 s sum to 0.9999999.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Scheduler::Entry* Scheduler::Find(const Node* target, std::string_view key) const {
    for (const auto& entry : entries_) {
        if (!entry->dead && entry->target == target && entry->key == key) return entry.get();
    }
    return nullptr;
}

void Scheduler::Schedule(Node* target, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!callback) return;
    // A new entry even when the key exists, so that a callback that reschedules
    // itself is not replaced while it runs.
    if (Entry* existing = Find(target, key)) existing->dead = true;
    auto entry = std::make_unique<Entry>();
    entry->target = target;
    entry->key = key;
    entry->callback = std::move(callback);
    entry->interval = std::max(0.0f, interval);
    entry->delay = std::max(0.0f, delay);
    entry->delayPending = delay > 0.0f;
    entry->repeat = repeat;
    entry->paused = paused;
    entries_.push_back(std::move(entry));
    Sweep();
}

void Scheduler::Unschedule(const Node* target, std::string_view key) {
    if (Entry* entry = Find(target, key)) entry->dead = true;
    Sweep();
}

void Scheduler::UnscheduleAllForTarget(const Node* target) {
    for (auto& entry : entries_) {
        if (entry->target == target) entry->dead = true;
    }
    Sweep();
}

void Scheduler::UnscheduleAll() {
    for (auto& entry : entries_) entry->dead = true;
    Sweep();
}

bool Scheduler::IsScheduled(const Node* target, std::string_view key) const { return Find(target, key) != nullptr; }

void Scheduler::PauseTarget(const Node* target) {
    for (auto& entry : entries_) {
        if (entry->target == target) entry->paused = true;
    }
}

void Scheduler::ResumeTarget(const Node* target) {
    for (auto& entry : entries_) {
        if (entry->target == target) entry->paused = false;
    }
}

std::size_t Scheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) { return !entry->dead; }));
}

void Scheduler::Sweep() {
    if (updating_ > 0) return;
    std::erase_if(entries_, [](const auto& entry) { return entry->dead; });
}

void Scheduler::Update(double delta) {
    ++updating_;
    const std::size_t count = entries_.size();  // entries added now start next frame
    for (std::size_t i = 0; i < count; ++i) {
        Entry* entry = entries_[i].get();
        if (entry->dead || entry->paused) continue;
        entry->elapsed += delta;
        double fireWith = 0.0;
        if (entry->delayPending) {
            if (entry->elapsed + kTimeEpsilon < entry->delay) continue;
            fireWith = entry->elapsed;
            entry->elapsed = 0.0;
            entry->delayPending = false;
        } else if (entry->interval <= 0.0) {
            fireWith = entry->elapsed;
            entry->elapsed = 0.0;
        } else {
            if (entry->elapsed + kTimeEpsilon < entry->interval) continue;
            fireWith = entry->elapsed;
            entry->elapsed = std::max(0.0, entry->elapsed - entry->interval);
            if (entry->elapsed >= entry->interval) entry->elapsed = 0.0;
        }
        const bool last = entry->repeat != static_cast<unsigned>(-1) && entry->timesRun >= entry->repeat;
        ++entry->timesRun;
        if (last) entry->dead = true;
        // The entry stays allocated while its callback runs, even if the callback unschedules it.
        entry->callback(static_cast<float>(fireWith));
    }
    --updating_;
    Sweep();
}

}  // namespace engine
