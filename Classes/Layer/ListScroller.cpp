/*
 * Switches between measuring and gliding through inertia_: while it is false each frame records
 * the list's speed, and once a release sets it the frames move the list themselves. Began must
 * precede Moved and Ended, which work from the start positions it stores.
 */
#include "Classes/Layer/ListScroller.h"

#include <algorithm>

void ListScroller::SetBounds(float lowest, float highest) {
    // Bounds of 0 and -200 become 0 and 0, so a short list has a single resting place.
    lowest_ = lowest;
    highest_ = std::max(lowest, highest);
}

void ListScroller::Began(float y) {
    if (list_) list_->StopActionByTag(kSpringBackTag);
    touchStartY_ = y;
    listStartY_ = ListY();
    previousY_ = listStartY_;
    speed_ = 0.0f;
    inertia_ = false;
}

void ListScroller::Moved(float y) {
    if (list_) list_->SetPosition(0.0f, listStartY_ + y - touchStartY_);
}

void ListScroller::Ended(float y) {
    const float target = listStartY_ + y - touchStartY_;
    if (target < lowest_) GoTo(lowest_);
    else if (target > highest_) GoTo(highest_);
    else inertia_ = true;
}

void ListScroller::Frame() {
    if (!list_) return;
    if (!inertia_) {
        speed_ = ListY() - previousY_;
        previousY_ = ListY();
        return;
    }
    // A speed of 20 moves the list by 18, then 16.2, and so on.
    speed_ = speed_ * 9.0f / 10.0f;
    if (speed_ >= -2.0f && speed_ <= 2.0f) return;
    const float y = ListY() + speed_;
    list_->SetPosition(0.0f, y);
    if (y < lowest_) {
        GoTo(lowest_);
        inertia_ = false;
    } else if (y > highest_) {
        GoTo(highest_);
        inertia_ = false;
    }
}

void ListScroller::GoTo(float y) {
    if (!list_) return;
    // Any earlier move is stopped first, so two never pull the list at once.
    list_->StopActionByTag(kSpringBackTag);
    if (springBack_ <= 0.0f) {
        // At once: the position is set in this very frame.
        list_->SetPosition(0.0f, y);
        previousY_ = y;
        return;
    }
    engine::Action* move = list_->RunAction(engine::MoveTo::Create(springBack_, {0.0f, y}));
    move->SetTag(kSpringBackTag);
}
