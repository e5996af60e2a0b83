/*
 * Advances nodes over time by passing each frame's delta down a tree of actions and the unused
 * part back up. ActionManager::Update steps every live, unpaused entry; Sequence feeds what one
 * child leaves over to the next, and RepeatForever feeds it to the next round. StartWithTarget has
 * to run before Step, because it resets progress and reads the node's starting values. A call-back
 * may stop or pause the entry it runs in, so the composites ask Halted after each child's step.
 * During an update entries are only marked dead; Sweep erases them afterwards.
 */
#include "engine/scene/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Summed deltas can fall just short of the duration: ten steps of 0.1 give 0.9999999999999999,
// which without this margin would cost one more frame.
constexpr double kTimeEpsilon = 1e-6;

// Asks about the manager's entry, not the child being stepped, so a halt deep inside nested
// composites unwinds all of them.
bool Halted() { return Director::Instance().GetActionManager().CurrentActionHalted(); }
}  // namespace

void IntervalAction::StartWithTarget(Node* target) {
    Action::StartWithTarget(target);
    elapsed_ = 0.0;
    done_ = false;
}

double IntervalAction::Step(double delta) {
    if (done_) return delta;
    elapsed_ += std::max(0.0, delta);
    // A zero duration passes this test on the first step, so the division below never sees zero.
    if (elapsed_ + kTimeEpsilon >= duration_) {
        done_ = true;
        Update(1.0f);
        // With 0.9 s of 1 s elapsed, a delta of 0.25 leaves 0.15. The clamp covers a finish inside
        // the margin, where the difference is slightly negative.
        return std::max(0.0, elapsed_ - duration_);
    }
    Update(static_cast<float>(elapsed_ / duration_));
    return 0.0;
}

void MoveTo::StartWithTarget(Node* target) {
    IntervalAction::StartWithTarget(target);
    start_ = target->Position();
}

void MoveTo::Update(float t) {
    if (target_) target_->SetPosition(start_ + (end_ - start_) * t);
}

void MoveBy::StartWithTarget(Node* target) {
    MoveTo::StartWithTarget(target);
    // Worked out at each start from the current position, so under a repeat a delta of 5 goes from
    // 10 to 15, then to 20.
    end_ = start_ + delta_;
}

void ScaleTo::StartWithTarget(Node* target) {
    IntervalAction::StartWithTarget(target);
    startX_ = target->ScaleX();
    startY_ = target->ScaleY();
}

void ScaleTo::Update(float t) {
    if (target_) target_->SetScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

void FadeTo::StartWithTarget(Node* target) {
    IntervalAction::StartWithTarget(target);
    if (!fixedStart_) start_ = target->Opacity();
}

void FadeTo::Update(float t) {
    if (!target_) return;
    const float value = static_cast<float>(start_) + (static_cast<float>(end_) - static_cast<float>(start_)) * t;
    // Clamped before the narrowing cast, which would wrap. Halfway from 255 to 0 the value 127.5
    // rounds to 128.
    target_->SetOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

void CallFunc::StartWithTarget(Node* target) {
    Action::StartWithTarget(target);
    done_ = false;
}

double CallFunc::Step(double delta) {
    if (!done_) {
        // Set before the call, so a nested update that steps this action again does not run the
        // function twice.
        done_ = true;
        if (function_) function_(target_);
    }
    return delta;
}

Show::Show() : CallFunc([](Node* node) {
    if (node) node->SetVisible(true);
}) {}
Hide::Hide() : CallFunc([](Node* node) {
    if (node) node->SetVisible(false);
}) {}
RemoveSelf::RemoveSelf() : CallFunc([](Node* node) {
    if (node) node->RemoveFromParent();
}) {}

Sequence::Sequence(std::vector<std::unique_ptr<Action>> actions) : actions_(std::move(actions)) {
    std::erase(actions_, nullptr);
}

void Sequence::StartWithTarget(Node* target) {
    Action::StartWithTarget(target);
    index_ = 0;
    currentStarted_ = false;
}

// With a 1 s delay, then a move, and frames of 0.6 s, the second frame ends the delay with 0.2 s
// over and the move uses it at once. An empty sequence returns the whole delta.
double Sequence::Step(double delta) {
    double remaining = delta;
    while (index_ < actions_.size()) {
        Action& current = *actions_[index_];
        if (!currentStarted_) {
            // Started only when its turn comes, so it reads the node's values as the previous
            // child left them.
            current.StartWithTarget(target_);
            currentStarted_ = true;
        }
        remaining = current.Step(remaining);
        // After a pause the index still points at the finished child; on resume that child returns
        // the whole delta and the next one starts.
        if (Halted()) return 0.0;
        if (!current.IsDone()) return 0.0;
        ++index_;
        currentStarted_ = false;
    }
    return remaining;
}

double Sequence::Duration() const {
    double total = 0.0;
    for (const auto& action : actions_) total += action->Duration();
    return total;
}

void Spawn::StartWithTarget(Node* target) {
    Action::StartWithTarget(target);
    std::erase(actions_, nullptr);
    for (auto& action : actions_) action->StartWithTarget(target);
}

double Spawn::Step(double delta) {
    double leftover = delta;
    for (auto& action : actions_) {
        if (action->IsDone()) continue;
        // Every child gets the full delta and the smallest rest counts: with 0.2 s and 0.5 s to
        // go, a delta of 0.6 leaves 0.1.
        leftover = std::min(leftover, action->Step(delta));
        if (Halted()) return 0.0;
    }
    return IsDone() ? leftover : 0.0;
}

bool Spawn::IsDone() const {
    return std::all_of(actions_.begin(), actions_.end(), [](const auto& action) { return action->IsDone(); });
}

double Spawn::Duration() const {
    double longest = 0.0;
    for (const auto& action : actions_) longest = std::max(longest, action->Duration());
    return longest;
}

void RepeatForever::StartWithTarget(Node* target) {
    Action::StartWithTarget(target);
    if (action_) action_->StartWithTarget(target);
}

double RepeatForever::Step(double delta) {
    if (!action_) return 0.0;
    double remaining = delta;
    // At most a few restarts per frame, so that an action taking no time cannot spin.
    for (int round = 0; round < 8; ++round) {
        // The rest goes into the next round, so a 0.5 s action stepped by 0.7 is already 0.2 s
        // into its repeat and the rhythm does not drift.
        remaining = action_->Step(remaining);
        if (Halted() || !action_->IsDone()) break;
        action_->StartWithTarget(target_);
        if (remaining <= 0.0) break;
    }
    return 0.0;
}

Action* ActionManager::Add(Node* target, std::unique_ptr<Action> action, bool paused) {
    if (!target || !action) return nullptr;
    Action* raw = action.get();
    auto entry = std::make_unique<Entry>();
    entry->target = target;
    entry->action = std::move(action);
    entry->paused = paused;
    // Started even when added paused, so starting values are those at the time of adding, not of
    // resuming. The returned pointer stays owned by the manager and dies with the entry.
    raw->StartWithTarget(target);
    entries_.push_back(std::move(entry));
    return raw;
}

void ActionManager::Remove(Action* action) {
    for (auto& entry : entries_) {
        if (entry->action.get() == action) entry->dead = true;
    }
    Sweep();
}

void ActionManager::RemoveByTag(const Node* target, int tag) {
    for (auto& entry : entries_) {
        // Skipping dead entries lets a second call in the same update reach the next action with
        // this tag; each call stops one at most.
        if (!entry->dead && entry->target == target && entry->action->Tag() == tag) {
            entry->dead = true;
            break;
        }
    }
    Sweep();
}

void ActionManager::RemoveAllForTarget(const Node* target) {
    for (auto& entry : entries_) {
        if (entry->target == target) entry->dead = true;
    }
    Sweep();
}

void ActionManager::RemoveAll() {
    for (auto& entry : entries_) entry->dead = true;
    Sweep();
}

Action* ActionManager::GetByTag(const Node* target, int tag) const {
    for (const auto& entry : entries_) {
        if (!entry->dead && entry->target == target && entry->action->Tag() == tag) return entry->action.get();
    }
    return nullptr;
}

std::size_t ActionManager::CountForTarget(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& entry) {
        return !entry->dead && entry->target == target;
    }));
}

void ActionManager::PauseTarget(const Node* target) {
    for (auto& entry : entries_) {
        if (entry->target == target) entry->paused = true;
    }
}

void ActionManager::ResumeTarget(const Node* target) {
    for (auto& entry : entries_) {
        if (entry->target == target) entry->paused = false;
    }
}

bool ActionManager::CurrentActionHalted() const { return current_ && (current_->dead || current_->paused); }

void ActionManager::Sweep() {
    // Erasing during an update would shift the indexes of its loop and destroy an action whose
    // Step is still on the stack.
    if (updating_ > 0) return;
    std::erase_if(entries_, [](const auto& entry) { return entry->dead; });
}

void ActionManager::Update(double delta) {
    ++updating_;
    const std::size_t count = entries_.size();  // actions started now run from next frame
    for (std::size_t i = 0; i < count; ++i) {
        // Entries are held by pointer, so this one stays valid when a call-back adds actions and
        // the vector reallocates.
        Entry* entry = entries_[i].get();
        if (entry->dead || entry->paused) continue;
        // Kept and restored so that an update nested in a call-back leaves Halted answering for
        // the outer entry again.
        Entry* outer = current_;
        current_ = entry;
        entry->action->Step(delta);
        current_ = outer;
        if (entry->action->IsDone()) entry->dead = true;
    }
    --updating_;
    Sweep();
}

}  // namespace engine
