// GuanKaSprite: one level on the level map.
//
// A sprite made from a body frame of the level sheet ("Image/GK_new/
// guanka.plist") with nine children of its own: the level number, the lock,
// three gold stars over three dark stars, and the level's name under it.
// setDisplayFrameName dresses it for a state (open, locked, one to three
// stars) and a level id. Used by GuanKaBatch.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/scene/SceneGraph.h"

enum GuanKaState : int {
    GK_STATE_OPEN = 0,
    GK_STATE_LOCKED = 1,
    GK_STATE_STAR1 = 2,
    GK_STATE_STAR2 = 3,
    GK_STATE_STAR3 = 4,
};

class GuanKaSprite : public engine::Sprite {
public:
    std::string_view ClassName() const override { return "GuanKaSprite"; }
    static std::unique_ptr<GuanKaSprite> guanKaWithFrameName(std::string_view frameName);

    // Dresses the sprite for the state and level id and makes it visible; an
    // unknown state changes nothing.
    void setDisplayFrameName(GuanKaState state, int guanKaId);

    GuanKaState State() const { return state_; }
    int GuanKaId() const { return guanKaId_; }
    // The children, for tests and the scene dump.
    engine::Sprite* Number() const { return number_; }
    engine::Sprite* Lock() const { return lock_; }
    engine::Sprite* GoldStar(int i) const { return gold_[i]; }
    engine::Sprite* DarkStar(int i) const { return dark_[i]; }
    engine::Sprite* NameSprite() const { return name_; }
    // Gold stars shown.
    int StarsShown() const;

private:
    void Layout();
    GuanKaState state_ = GK_STATE_OPEN;
    int guanKaId_ = 0;
    engine::Sprite* number_ = nullptr;  // children, owned by the sprite
    engine::Sprite* lock_ = nullptr;
    std::array<engine::Sprite*, 3> gold_{};
    std::array<engine::Sprite*, 3> dark_{};
    engine::Sprite* name_ = nullptr;
};
