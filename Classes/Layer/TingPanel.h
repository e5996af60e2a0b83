// TingPanel: the waits of the human's hand, shown above it.
//
// When the human's 13 tiles are ready the panel lists each waiting tile
// (the table's own tile picture, small) with the copies the player has not
// seen and the fan a win on it would bring; while a tile of a 14-tile hand
// is lifted, it lists the waits after throwing that tile. A dead wait
// (every copy in sight) is greyed with its count 0. While the action bar is
// up (a decision to take now) the panel stands aside, as the bar needs the
// room above the hand. The counting is
// wait_counts::WaitsOf on the rules engine's records; the panel only reads
// them and the hand's lifted tile, once a frame, and rebuilds its children
// only when what it depends on changed. Off while "tpts_value" is false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Data/WaitCounts.h"
#include "engine/scene/Label.h"
#include "engine/scene/SceneGraph.h"

class Card;
class MyCardsBatch;

class TingPanel : public engine::Node {
public:
    std::string_view ClassName() const override { return "TingPanel"; }
    static constexpr engine::Color3B kDead{110, 110, 110};
    static constexpr float kTileScale = 0.8f;

    // Reads seat 0 of `logic` and the lifted tile of `hand`. Stands aside
    // while `bar` (the action bar) is shown, and starts right of `leftOf`
    // (the table's buttons at the left edge). Hides no tile of the hand nor
    // of `table` (the walls, the other hands, melds and discards): it sits
    // above the hand where that is free, else at the nearest free place.
    // All outlive the panel. Hidden once the hand is over or the human has won.
    static std::unique_ptr<TingPanel> create(const CGameLogical* logic, const MyCardsBatch* hand,
                                             const engine::Node* bar = nullptr, const engine::Node* leftOf = nullptr,
                                             const engine::Node* table = nullptr);

    // Reads the switch and brings the panel up to date with the records
    // (every frame the records are looked at, the switch four times a second).
    void Refresh();
    // Draws the panel again: the tile look or the hand's size changed.
    void ApplyTileLook() { Rebuild(); }

    // What is shown: empty when the panel is hidden.
    const std::vector<wait_counts::Wait>& Shown() const { return shown_; }
    // Whether the list is the one after throwing a lifted tile.
    bool Preview() const { return preview_; }
    // The panel's box in the table's coordinates (empty while hidden).
    engine::Rect Area() const { return area_; }
    Card* TileSprite(std::size_t i) const { return i < tiles_.size() ? tiles_[i] : nullptr; }
    engine::Label* CountLabel(std::size_t i) const { return i < counts_.size() ? counts_[i] : nullptr; }
    engine::Label* FanLabel(std::size_t i) const { return i < fans_.size() ? fans_[i] : nullptr; }

    // The count and fan texts of a wait, as the labels show them.
    static std::string CountText(const wait_counts::Wait& wait);
    static std::string FanText(const wait_counts::Wait& wait);

private:
    void ReadSwitch();
    void Update();
    void Rebuild();
    // The boxes of every tile drawn on the table and in the hand (a lifted
    // tile with the room it rises into), in the table's coordinates.
    std::vector<engine::Rect> TileBoxes() const;
    // The free place for a box of that size nearest to `wanted` (never left
    // of minX, inside the window, hiding none of the tiles).
    static engine::Vec2 FreePlace(engine::Vec2 wanted, engine::Size size, const std::vector<engine::Rect>& tiles,
                                  float minX);

    const CGameLogical* logic_ = nullptr;
    const MyCardsBatch* hand_ = nullptr;
    const engine::Node* bar_ = nullptr;
    const engine::Node* leftOf_ = nullptr;
    const engine::Node* table_ = nullptr;
    std::vector<std::uint8_t> key_;  // what the shown list was computed from
    std::vector<wait_counts::Wait> shown_;
    bool preview_ = false;
    bool switchOn_ = true;
    float sinceRead_ = 1e9f;
    engine::Rect area_{};
    std::vector<Card*> tiles_;
    std::vector<engine::Label*> counts_;
    std::vector<engine::Label*> fans_;
};
