// The human's hand: the concealed tiles along the bottom edge, the drawn
// tile apart at the right, and the touches that choose a tile to discard or
// to kong. Enforces the missing-suit rule on the human (other suits tinted
// and untouchable while the missing suit is in the hand). The table
// controller forwards touches to it only when the human must act and
// receives the choice through MyCardsTarget. Every relayout clears the
// selection, and a gesture only chooses when the table's question is still
// the one it began under.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Classes/Logic/LogicTypes.h"
#include "Classes/Sprite/Card.h"
#include "engine/scene/SceneGraph.h"

// What the hand calls: the table controller (GameDesk).
class MyCardsTarget {
public:
    virtual ~MyCardsTarget() = default;
    virtual void Action_ChooseCard(std::uint8_t seat, std::uint8_t tile, std::uint8_t index) = 0;
    // Changes whenever the table's question to the human changes.
    virtual std::uint32_t CurrentQuestion() const = 0;
};

class MyCardsBatch : public engine::Node {
public:
    std::string_view ClassName() const override { return "MyCardsBatch"; }
    static constexpr int kHandSprites = 15;
    static constexpr std::uint8_t kDrawnIndex = 13;
    static constexpr engine::Color3B kEnabled{255, 255, 255};
    static constexpr engine::Color3B kTinted{80, 80, 80};

    static std::unique_ptr<MyCardsBatch> create(MyCardsTarget* target);

    // Redraws the hand from seat 0's record: tiles by code from the left,
    // characters, bamboos, dots; the drawn tile shows the tile held apart.
    void SetMyCard(const PLAYER_DATA& player);
    void setMoCard(std::uint8_t tile);
    void MoCardActive(const PLAYER_DATA& player);
    void OutCardActive(const PLAYER_DATA& player);
    // With a missing suit declared: only its tiles while the hand holds any.
    void setEnableCard();
    // Only the kong candidates (255 for an empty slot) may be chosen.
    void ChooseCardAfterAction(const std::array<std::uint8_t, 4>& tiles);
    // The tile a timed-out discard throws; null when the hand shows none.
    MyCard* GetForceOutCard() const;
    void SetLIANG();
    // Every tile shows again in the tile look now chosen, at its place in
    // that look's layout; a lifted tile stays lifted, tints stay.
    void ApplyTileLook();
    void SetHU(std::uint8_t tile);
    void SetDingQue(std::uint8_t suit) { missingSuit_ = suit; }
    std::uint8_t DingQue() const { return missingSuit_; }

    // Touches (in the table's touch handler).
    virtual bool touchBegan(engine::Touch& touch);
    virtual void touchEnded(engine::Touch& touch);
    virtual void touchCancelled(engine::Touch& touch);
    virtual void touchMoved(engine::Touch& touch);
    void touchSelectCard(engine::Vec2 point);

    // Keys (through the table's key handler, under the same conditions as
    // the touches): the key cursor moves over the tiles that may be chosen,
    // left to right (step -1 or +1, wrapping); the first move puts it on the
    // drawn tile, or the rightmost tile. LiftByKey lifts the tile under the
    // cursor; ChooseByKey chooses it, as a drag to the table does.
    void MoveKeyCursor(int step);
    void LiftByKey();
    void ChooseByKey();
    MyCard* KeyCursor() const { return cursor_; }
    // The tint of the tile under the key cursor.
    static constexpr engine::Color3B kKeyCursor{255, 222, 120};

    // For the table, autoplay and tests.
    MyCard* Tile(int i) const { return tiles_[i]; }  // 0..14 hand (0 the rightmost), 15 the drawn tile
    MyCard* DrawnTile() const { return drawn_; }
    MyCard* DragImage() const { return drag_; }
    MyCard* Selected() const { return selected_; }
    int SelectionMode() const { return mode_; }
    const std::vector<MyCard*>& EnabledTiles() const { return enabled_; }
    // The visible tile showing that position index (13 the drawn tile), or null.
    MyCard* TileAtIndex(std::uint8_t index) const;

private:
    void ClearSelection();
    void ClearKeyCursor();
    // The tiles that may be chosen now, left to right.
    std::vector<MyCard*> Choosable() const;
    void Lower(MyCard* card);
    bool AboveTopEdge(const MyCard* card, engine::Vec2 point) const;
    engine::Rect BoxOf(const MyCard* card) const;

    MyCardsTarget* target_ = nullptr;
    std::array<MyCard*, 16> tiles_{};  // children
    std::vector<MyCard*> enabled_;
    MyCard* selected_ = nullptr;
    MyCard* drag_ = nullptr;
    MyCard* drawn_ = nullptr;
    MyCard* cursor_ = nullptr;
    int mode_ = 0;
    std::uint8_t missingSuit_ = 255;
    // The question the current gesture and the current lift began under.
    std::uint32_t gestureQuestion_ = 0;
    std::uint32_t liftQuestion_ = 0;
};
