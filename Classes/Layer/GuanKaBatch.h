// GuanKaBatch: the levels of the level map, in pages of twelve.
//
// A plain node holding one GuanKaSprite per level, in level order, laid out
// in pages of three rows of four; the level map pages by moving the whole
// node. Each sprite is dressed and tagged from the level's stored progress:
// the tag is the level id, or 0 for a locked level, which cannot be chosen.
// A tap is answered by the level under it through the choose callback
// (GuanKaLayer::SelectGK).
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "Classes/Sprite/GuanKaSprite.h"
#include "engine/scene/SceneGraph.h"

class GuanKaBatch : public engine::Node {
public:
    std::string_view ClassName() const override { return "GuanKaBatch"; }
    static constexpr int kPerPage = 12;
    static constexpr const char* kSpriteFrame = "gk_dark.png";

    static std::unique_ptr<GuanKaBatch> create() { return std::make_unique<GuanKaBatch>(); }
    // The number of levels the map offers: the smaller of the count element of
    // "guanka.xml", the level records read and the table's 15 slots, so that
    // every level on the map has a record whose conditions can be met.
    static int PlayableGuanKaCount();
    // Page width, as a fraction of the window width.
    static constexpr float kPageWidth = 0.6833f;

    // Makes the array's sprites (one per level, from kSpriteFrame).
    void FillGuanKa(int count);
    // Places and dresses every sprite of the array and adds it at z-order 2.
    void SetAllGuanKa(int count);
    // Chooses the level under the point (world coordinates): answers the level
    // id chosen, or 0 when the tap is on a locked level or beside every level.
    // A tap on a locked level goes to the locked callback with its id.
    int onTouchSelected(engine::Vec2 point);
    // The number of pages the levels fill (at least one).
    static int PageCount(int levels) { return levels <= kPerPage ? 1 : (levels + kPerPage - 1) / kPerPage; }

    void SetChooseCallback(std::function<void(int)> choose) { choose_ = std::move(choose); }
    void SetLockedCallback(std::function<void(int)> locked) { locked_ = std::move(locked); }
    const std::vector<GuanKaSprite*>& GuanKaSprites() const { return sprites_; }
    // The sprite's place on the map for index i (page, row and column rules).
    static engine::Vec2 PlaceOf(int index, engine::Size spriteSize, engine::Size window);

    void OnExit() override;

private:
    std::vector<std::unique_ptr<GuanKaSprite>> pending_;  // made, not yet placed
    std::vector<GuanKaSprite*> sprites_;                  // children, in level order
    std::function<void(int)> choose_;
    std::function<void(int)> locked_;
};
