// The vertical scrolling of the game's long lists: the level information and
// achievement lists of the level map and the help pages.
//
// A finger drags the list; on release a list pulled past one of its ends goes
// back to it (in 0.5 s for the level map's lists, at once for the help
// pages), otherwise it glides on with the speed it had in the last frame,
// losing a tenth of it every frame, and stops moving once the speed is within
// 2 units a frame; a glide that crosses an end goes back to that end. The
// scroller moves one node (the list) and owns nothing; its screen feeds it the
// touches and a call every frame.
#pragma once

#include "engine/scene/SceneGraph.h"

class ListScroller {
public:
    // The tag of the spring-back move on the list node.
    static constexpr int kSpringBackTag = 0x5C01;
    static constexpr float kSpringBackSeconds = 0.5f;

    // springBackSeconds 0: an end is reached at once, in the same frame.
    explicit ListScroller(float springBackSeconds = kSpringBackSeconds) : springBack_(springBackSeconds) {}

    void SetList(engine::Node* list) { list_ = list; }
    engine::Node* List() const { return list_; }
    // The list rests between y = lowest and y = highest. A list shorter than
    // its window has no room to scroll: the highest y is never below the lowest.
    void SetBounds(float lowest, float highest);
    float Lowest() const { return lowest_; }
    float Highest() const { return highest_; }

    // A touch began at y: a running spring-back stops where it is, the glide ends.
    void Began(float y);
    void Moved(float y);
    // Released (or cancelled) at y.
    void Ended(float y);
    // Every frame.
    void Frame();

    bool IsGliding() const { return inertia_; }
    float Speed() const { return speed_; }

private:
    float ListY() const { return list_ ? list_->Position().y : 0.0f; }
    void GoTo(float y);

    engine::Node* list_ = nullptr;  // not owned
    float springBack_;
    float lowest_ = 0.0f;
    float highest_ = 0.0f;
    float touchStartY_ = 0.0f;
    float listStartY_ = 0.0f;
    float speed_ = 0.0f;
    float previousY_ = 0.0f;
    bool inertia_ = false;
};
