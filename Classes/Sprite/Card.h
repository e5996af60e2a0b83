// The tile sprites of the table: Card, MyCard and OutCard.
//
// A Card is a sprite of the table's sheet ("Image/MJ_new/mjtt.plist") that
// remembers the tile code it shows. MyCard is a tile of the human's hand: it
// lifts by 10 points when touched and remembers its home position and its
// position index (the index a discard command carries). OutCard is the large
// tile that shows the discard on offer, with a halo behind it. They call the
// engine's scene graph and the tile naming helpers of CommonFunction; the
// table layout (DeskCardsBatch) and the hand (MyCardsBatch) build on them.
// The pictures follow the tile look the player chose in the settings (the
// "clear tiles" and "large tiles" options): every face shows in the clear
// look when it is on, and a card its table part marks as one that grows
// (the human's tiles, the bottom meld row, the discards) shows the larger
// picture when large tiles are on. RefreshLook shows the same tile again in
// the look now chosen.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "Classes/Data/CommonFunction.h"
#include "Classes/TableLayout/TableLayout.h"
#include "engine/scene/Sprite.h"

// The tile look stored in the settings ("qxpm_value", "dhpm_value"; both off by default).
table_layout::TileLook CurrentTileLook();

class Card : public engine::Sprite {
public:
    std::string_view ClassName() const override { return "Card"; }
    // A card of that frame, hidden until the layout gives it a picture.
    static std::unique_ptr<Card> cardWithFrameName(std::string_view frameName);

    // Shows the frame and makes the card visible; an unknown frame keeps the
    // old picture but still shows the card (the engine logs the name).
    virtual void setDisplayFrameName(std::string_view frameName);
    // Shows the tile in the picture style of the card type and stores the
    // code. Tile 255 (no tile) and codes above 26 hide the card instead, so
    // no phantom tile with an old picture stays on the table.
    void ShowTile(int type, std::uint8_t tile);
    // The frame of a tile of that CARDTYPE in the current look, for a card
    // that grows with large tiles or one that does not.
    static std::string FrameFor(int type, std::uint8_t tile, bool grows);

    // Marks the card as one that shows the larger pictures with large tiles.
    void SetGrowsWithLargeTiles(bool grows) { grows_ = grows; }
    bool GrowsWithLargeTiles() const { return grows_; }
    // Shows the tile of the last ShowTile again in the current look, keeping
    // the card's visibility; a card that never showed a tile keeps its frame.
    void RefreshLook();

    std::uint8_t GetCardValue() const { return cardValue_; }
    void SetCardValue(std::uint8_t tile) { cardValue_ = tile; }

protected:
    std::uint8_t cardValue_ = 255;
    int cardType_ = -1;  // the CARDTYPE of the last ShowTile
    bool grows_ = false;
};

class MyCard : public Card {
public:
    std::string_view ClassName() const override { return "MyCard"; }
    // A tile of the human's hand, visible.
    static std::unique_ptr<MyCard> MyCardWithFrameName(std::string_view frameName);

    // Also lowers the tile (the position is not touched).
    void setDisplayFrameName(std::string_view frameName) override;
    // Lifts a lowered tile, lowers a lifted one.
    virtual void onTouched();
    // Lifts by 10 points above the home position.
    virtual void onTouchIn();
    // Back to the home position.
    virtual void onTouchOut();

    bool IsLifted() const { return lifted_ != 0; }
    // Places the tile lowered at p; p becomes its home position.
    void PlaceAt(engine::Vec2 p);
    engine::Vec2 HomePosition() const { return home_; }
    std::uint8_t GetPosIndex() const { return posIndex_; }
    void SetPosIndex(std::uint8_t index) { posIndex_ = index; }

    static constexpr float kLift = 10.0f;

private:
    engine::Vec2 home_;
    std::uint8_t posIndex_ = 0;
    int lifted_ = 0;
};

class OutCard : public Card {
public:
    std::string_view ClassName() const override { return "OutCard"; }
    // The large display of the tile on offer: hidden, with the halo
    // "timer_bj.png" drawn behind it and centred on it.
    static std::unique_ptr<OutCard> outCardWithFrameName(std::string_view frameName);
    engine::Sprite* Halo() const { return halo_; }

private:
    engine::Sprite* halo_ = nullptr;  // a child
};
