// The scheduler: callbacks per node, every frame or every n seconds.
//
// The frame loop hands it each frame's delta (time is passed in, never read
// here). An interval callback fires at most once per frame: after a long
// stall it fires once rather than in a burst. Callbacks may schedule and
// unschedule anything, themselves included; what they add starts next frame.
// Owned by the director; used through Node::Schedule.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    void Schedule(Node* target, const std::string& key, Callback callback, float interval, unsigned repeat,
                  float delay, bool paused);
    void Unschedule(const Node* target, std::string_view key);
    void UnscheduleAllForTarget(const Node* target);
    void UnscheduleAll();
    bool IsScheduled(const Node* target, std::string_view key) const;
    void PauseTarget(const Node* target);
    void ResumeTarget(const Node* target);
    std::size_t Count() const;

    void Update(double delta);

private:
    struct Entry {
        Node* target;
        std::string key;
        Callback callback;
        double interval;
        double elapsed = 0.0;
        double delay;
        bool delayPending;
        unsigned repeat;
        unsigned timesRun = 0;
        bool paused;
        bool dead = false;
    };
    Entry* Find(const Node* target, std::string_view key) const;
    void Sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    int updating_ = 0;
};

}  // namespace engine
