/*
 * Decides how many levels the map offers, lays out their sprites and finds the level under a tap.
 * FillGuanKa makes the sprites and SetAllGuanKa then moves them into the scene, so they must be
 * called in that order. The tag set there from the stored progress is what onTouchSelected later
 * reads to choose a level or report it as locked.
 */
#include "Classes/Layer/GuanKaBatch.h"

#include <algorithm>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/MyTinyXmlParser.h"
#include "engine/base/Log.h"

int GuanKaBatch::PlayableGuanKaCount() {
    const int counted = MyTinyXmlParser::GetGuanKaCount();
    const GUAN_KA* table = MyTinyXmlParser::GetGuanKa();
    // The bound is tested first, so a full table is never read past its last slot. Reading stops
    // at the first invalid record, even if valid ones follow.
    int read = 0;
    while (read < MAX_GUANKA && table[read].bValid) ++read;
    // With a count of 15 and 12 records read the map offers 12; a negative count gives 0.
    const int count = std::max(0, std::min({counted, read, MAX_GUANKA}));
    if (counted != read)
        engine::DebugLog("GuanKa: guanka.xml counts %d levels and holds %d; the map offers %d", counted, read, count);
    return count;
}

void GuanKaBatch::FillGuanKa(int count) {
    pending_.clear();
    for (int i = 0; i < count; ++i) pending_.push_back(GuanKaSprite::guanKaWithFrameName(kSpriteFrame));
}

engine::Vec2 GuanKaBatch::PlaceOf(int index, engine::Size spriteSize, engine::Size window) {
    const float W = window.width, H = window.height;
    const float sw = spriteSize.width, sh = spriteSize.height;
    const float P = kPageWidth * W;
    // Four sprites leave five equal gaps, two of them at the page's edges; three rows likewise
    // leave four gaps in height.
    const float g = (P - 4 * sw) / 5;
    const float m = 0.8344f * H;
    const float l = (0.7031f * H - 3 * sh) / 4;
    // Index 17 lands on page 1, column 1, row 1, all counted from 0. Taking the column from the
    // whole index works because 12 is a multiple of 4.
    const int page = index / kPerPage, column = index % 4, row = (index % kPerPage) / 4;
    const float x = 0.15f * W + float(page) * P + float(column + 1) * g + float(2 * column + 1) * sw / 2;
    const float y = m - float(row + 1) * l - (float(row) + 0.5f) * sh;
    return {x, y};
}

void GuanKaBatch::SetAllGuanKa(int count) {
    const engine::Size window = engine::Director::Instance().WinSize();
    // Without a preceding FillGuanKa nothing is pending and nothing gets placed.
    count = std::min<int>(count, int(pending_.size()));
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<GuanKaSprite> sprite = std::move(pending_[i]);
        const int id = i + 1;
        const GUANKA_STATS stats = CommonFunction::GetGuanKaStats(id);
        GuanKaState state = GK_STATE_OPEN;
        int tag = id;
        // The lock is tested before the stars, so a locked level shows as locked whatever its star
        // count. An unlocked level without stars stays open.
        if (stats.bLock) {
            state = GK_STATE_LOCKED;
            tag = 0;
        } else if (stats.nStar == 1) {
            state = GK_STATE_STAR1;
        } else if (stats.nStar == 2) {
            state = GK_STATE_STAR2;
        } else if (stats.nStar >= 3) {
            state = GK_STATE_STAR3;
        }
        sprite->SetPosition(PlaceOf(i, sprite->ContentSize(), window));
        sprite->setDisplayFrameName(state, id);
        sprites_.push_back(AddChild(std::move(sprite), 2, tag));
    }
    pending_.clear();
}

int GuanKaBatch::onTouchSelected(engine::Vec2 point) {
    if (!IsVisibleOnScreen()) return 0;
    // The sprites' boxes are in this node's space and the point is in its parent's, so each box is
    // shifted by the node's position. This keeps taps right after paging.
    const engine::Vec2 local = Parent() ? Parent()->ConvertToNodeSpace(point) : point;
    const engine::Vec2 offset = Position();
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        engine::Node* child = sprites_[i];
        engine::Rect box = child->BoundingBox();
        box.origin.x += offset.x;
        box.origin.y += offset.y;
        if (!box.ContainsPoint(local)) continue;
        const int id = child->Tag();
        if (id == 0) {
            // Locked: nothing starts, but the player is told why.
            if (locked_) locked_(int(i) + 1);
            return 0;
        }
        if (id == engine::kNoTag) continue;
        if (choose_) choose_(id);
        return id;
    }
    return 0;
}

void GuanKaBatch::OnExit() {
    Node::OnExit();
    pending_.clear();
}
