// Actions: timed changes of a node (move, scale, fade), delays, sequences,
// spawns, call-backs, and the manager that runs them.
//
// Each action receives the frame's delta and consumes time: what is left over
// when it finishes passes on to the next action of a sequence, so a sequence
// of a 1 s delay and a 0.5 s move is done at 1.5 s whatever the frame rate.
// Actions stop with the director's pause and while their node is off stage;
// they belong to the action manager (owned by the director) until they finish
// or are stopped. A call-back may stop actions or remove nodes safely.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Node;

class Action {
public:
    virtual ~Action() = default;
    // Called when the action starts on a node (again, when a repeat restarts it).
    virtual void StartWithTarget(Node* target) { target_ = target; }
    // Advances by delta seconds; answers the part of delta left once the action is done.
    virtual double Step(double delta) = 0;
    virtual bool IsDone() const = 0;
    virtual double Duration() const { return 0.0; }
    Node* Target() const { return target_; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = -1;
};

// An action over a fixed time; subclasses apply progress t from 0 to 1.
class IntervalAction : public Action {
public:
    explicit IntervalAction(double duration) : duration_(duration > 0.0 ? duration : 0.0) {}
    void StartWithTarget(Node* target) override;
    double Step(double delta) override;
    bool IsDone() const override { return done_; }
    double Duration() const override { return duration_; }
    double Elapsed() const { return elapsed_; }

protected:
    virtual void Update(float progress) = 0;

private:
    double duration_;
    double elapsed_ = 0.0;
    bool done_ = false;
};

class MoveTo : public IntervalAction {
public:
    MoveTo(double duration, Vec2 destination) : IntervalAction(duration), end_(destination) {}
    static std::unique_ptr<MoveTo> Create(double duration, Vec2 destination) {
        return std::make_unique<MoveTo>(duration, destination);
    }
    void StartWithTarget(Node* target) override;

protected:
    void Update(float progress) override;
    Vec2 start_;
    Vec2 end_;
};

class MoveBy : public MoveTo {
public:
    MoveBy(double duration, Vec2 delta) : MoveTo(duration, {}), delta_(delta) {}
    static std::unique_ptr<MoveBy> Create(double duration, Vec2 delta) {
        return std::make_unique<MoveBy>(duration, delta);
    }
    void StartWithTarget(Node* target) override;

private:
    Vec2 delta_;
};

class ScaleTo : public IntervalAction {
public:
    ScaleTo(double duration, float scaleX, float scaleY)
        : IntervalAction(duration), endX_(scaleX), endY_(scaleY) {}
    static std::unique_ptr<ScaleTo> Create(double duration, float scale) {
        return std::make_unique<ScaleTo>(duration, scale, scale);
    }
    static std::unique_ptr<ScaleTo> Create(double duration, float scaleX, float scaleY) {
        return std::make_unique<ScaleTo>(duration, scaleX, scaleY);
    }
    void StartWithTarget(Node* target) override;

protected:
    void Update(float progress) override;

private:
    float startX_ = 1.0f, startY_ = 1.0f, endX_, endY_;
};

// Opacity from a start value to an end value; FadeIn runs 0 -> 255 and
// FadeOut 255 -> 0, whatever the node's opacity was; FadeTo starts from it.
class FadeTo : public IntervalAction {
public:
    FadeTo(double duration, std::uint8_t opacity) : IntervalAction(duration), end_(opacity) {}
    static std::unique_ptr<FadeTo> Create(double duration, std::uint8_t opacity) {
        return std::make_unique<FadeTo>(duration, opacity);
    }
    void StartWithTarget(Node* target) override;

protected:
    FadeTo(double duration, std::uint8_t from, std::uint8_t to)
        : IntervalAction(duration), end_(to), fixedStart_(true), start_(from) {}
    void Update(float progress) override;

private:
    std::uint8_t end_;
    bool fixedStart_ = false;
    std::uint8_t start_ = 255;
};

class FadeIn : public FadeTo {
public:
    explicit FadeIn(double duration) : FadeTo(duration, 0, 255) {}
    static std::unique_ptr<FadeIn> Create(double duration) { return std::make_unique<FadeIn>(duration); }
};

class FadeOut : public FadeTo {
public:
    explicit FadeOut(double duration) : FadeTo(duration, 255, 0) {}
    static std::unique_ptr<FadeOut> Create(double duration) { return std::make_unique<FadeOut>(duration); }
};

class DelayTime : public IntervalAction {
public:
    explicit DelayTime(double duration) : IntervalAction(duration) {}
    static std::unique_ptr<DelayTime> Create(double duration) { return std::make_unique<DelayTime>(duration); }

protected:
    void Update(float) override {}
};

// Runs a function once, taking no time. The function may remove the node or
// stop its actions; the rest of an enclosing sequence then does not run.
class CallFunc : public Action {
public:
    explicit CallFunc(std::function<void(Node*)> function) : function_(std::move(function)) {}
    static std::unique_ptr<CallFunc> Create(std::function<void()> function) {
        return std::make_unique<CallFunc>([f = std::move(function)](Node*) {
            if (f) f();
        });
    }
    static std::unique_ptr<CallFunc> CreateWithNode(std::function<void(Node*)> function) {
        return std::make_unique<CallFunc>(std::move(function));
    }
    void StartWithTarget(Node* target) override;
    double Step(double delta) override;
    bool IsDone() const override { return done_; }

private:
    std::function<void(Node*)> function_;
    bool done_ = false;
};

// Instant changes, handy at the end of a sequence.
class Show : public CallFunc {
public:
    Show();
    static std::unique_ptr<Show> Create() { return std::make_unique<Show>(); }
};
class Hide : public CallFunc {
public:
    Hide();
    static std::unique_ptr<Hide> Create() { return std::make_unique<Hide>(); }
};
class RemoveSelf : public CallFunc {
public:
    RemoveSelf();
    static std::unique_ptr<RemoveSelf> Create() { return std::make_unique<RemoveSelf>(); }
};

class Sequence : public Action {
public:
    explicit Sequence(std::vector<std::unique_ptr<Action>> actions);
    template <class... A>
    static std::unique_ptr<Sequence> Create(std::unique_ptr<A>... actions) {
        std::vector<std::unique_ptr<Action>> list;
        (list.push_back(std::move(actions)), ...);
        return std::make_unique<Sequence>(std::move(list));
    }
    void StartWithTarget(Node* target) override;
    double Step(double delta) override;
    bool IsDone() const override { return index_ >= actions_.size(); }
    double Duration() const override;

private:
    std::vector<std::unique_ptr<Action>> actions_;
    std::size_t index_ = 0;
    bool currentStarted_ = false;
};

class Spawn : public Action {
public:
    explicit Spawn(std::vector<std::unique_ptr<Action>> actions) : actions_(std::move(actions)) {}
    template <class... A>
    static std::unique_ptr<Spawn> Create(std::unique_ptr<A>... actions) {
        std::vector<std::unique_ptr<Action>> list;
        (list.push_back(std::move(actions)), ...);
        return std::make_unique<Spawn>(std::move(list));
    }
    void StartWithTarget(Node* target) override;
    double Step(double delta) override;
    bool IsDone() const override;
    double Duration() const override;

private:
    std::vector<std::unique_ptr<Action>> actions_;
};

// Restarts its action each time it finishes; never done.
class RepeatForever : public Action {
public:
    explicit RepeatForever(std::unique_ptr<Action> action) : action_(std::move(action)) {}
    static std::unique_ptr<RepeatForever> Create(std::unique_ptr<Action> action) {
        return std::make_unique<RepeatForever>(std::move(action));
    }
    void StartWithTarget(Node* target) override;
    double Step(double delta) override;
    bool IsDone() const override { return false; }

private:
    std::unique_ptr<Action> action_;
};

class ActionManager {
public:
    Action* Add(Node* target, std::unique_ptr<Action> action, bool paused);
    void Remove(Action* action);
    void RemoveByTag(const Node* target, int tag);
    void RemoveAllForTarget(const Node* target);
    void RemoveAll();
    Action* GetByTag(const Node* target, int tag) const;
    std::size_t CountForTarget(const Node* target) const;
    void PauseTarget(const Node* target);
    void ResumeTarget(const Node* target);

    void Update(double delta);
    // While Update runs an action: whether that action was stopped or paused
    // meanwhile (by a call-back inside it). Composite actions stop early then.
    bool CurrentActionHalted() const;

private:
    struct Entry {
        Node* target;
        std::unique_ptr<Action> action;
        bool paused;
        bool dead = false;
    };
    void Sweep();
    std::vector<std::unique_ptr<Entry>> entries_;
    Entry* current_ = nullptr;
    int updating_ = 0;
};

}  // namespace engine
