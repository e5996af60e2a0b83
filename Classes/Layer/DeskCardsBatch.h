// The table layout: everything on the table that is not the human's own
// hand. The four walls, the concealed hands of the three computer seats and
// their drawn tiles, the melds of all four seats, the four discard areas and
// the large display of the tile on offer, as a fixed set of tile sprites
// made once in the table's sheet and placed by the rules of TableLayout;
// afterwards only pictures and visibility change. The table controller
// (GameDesk) calls it after every step of the rules engine, handing in the
// rules engine's records; every operation sets the sprites from the records
// it is given, so a redraw never depends on what an earlier one showed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Classes/Logic/LogicTypes.h"
#include "Classes/Sprite/Card.h"
#include "engine/scene/SceneGraph.h"

class DeskCardsBatch : public engine::Node {
public:
    std::string_view ClassName() const override { return "DeskCardsBatch"; }
    static std::unique_ptr<DeskCardsBatch> create(std::uint8_t viewSeat = 0);

    // Walls.
    void InitWall(std::uint8_t dealer);
    // Takes the tile of wall position n (1 to 108) off its wall.
    void SetCardWall(int n);
    // Shows exactly the wall tiles after the first `taken` positions.
    void SetWallTaken(int taken);
    // The screen position whose wall serves wall position n.
    std::uint8_t GetWallByCard(int n) const;
    static int GetIndexInWallByCard(int n);

    // Hands, drawn tiles and melds from the records (player data and melds of all four seats).
    void SetCardHand(const PLAYER_DATA* players);
    void SetCardStand(const STAND_CARD* stands);
    // The seat's discard area shows the first `count` tiles of its list (27 at most).
    void SetCardTable(std::uint8_t seat, int count, const std::uint8_t* list);
    // The tile on offer on the large display of the discarder's position;
    // an empty offer hides all four.
    void ShowOutCard(OUTED_CARD offer);
    void OutCardAction(const PLAYER_DATA* players, OUTED_CARD offer);
    void SetAllOutCardHide();
    void MoCardActive(std::uint8_t seat, std::uint8_t tile);
    // The winner's hand laid down; its winning tile face up in its drawn-tile
    // slot (tile 255: the slot stays empty, another winner shows the tile).
    void SetHU(std::uint8_t seat, std::uint8_t tile);
    // Redraws a seat's hand from its record, also after it has won.
    void RedrawHand(std::uint8_t seat, const PLAYER_DATA& player);
    // At the end: the computer seats' hands face up.
    void SetLIANG(const PLAYER_DATA* players);
    // Every card shows its tile again in the tile look now chosen and every
    // sprite moves to its place in that look's layout (the bottom meld row,
    // the discards and the large display grow with large tiles).
    void ApplyTileLook();

    // The sprites, for the table's checks and tests. Positions are screen positions.
    Card* WallSprite(int side, int index) const { return walls_[side & 3][index]; }
    // Positions 1 to 3.
    Card* HandSprite(int position, int index) const { return hands_[(position + 2) % 3][index]; }
    Card* DrawnSlot(int position) const { return drawn_[(position + 2) % 3]; }
    Card* MeldSprite(int position, int j) const { return melds_[position & 3][j]; }
    Card* DiscardSlot(int position, int q) const { return discards_[position & 3][q]; }
    OutCard* LargeDiscard(int position) const { return outCards_[position & 3]; }
    engine::SpriteBatchNode* Sheet() const { return sheet_; }
    std::uint8_t WallOwner() const { return wallOwner_; }

private:
    // Places every sprite by the layout rules for its current picture.
    void PlaceAll();
    template <class T>
    T* Add(std::unique_ptr<T> card);
    // Screen position 1 to 3 of a seat, or 255 (the human, or no seat).
    std::uint8_t OpponentPosition(std::uint8_t seat) const;
    void FillHand(std::uint8_t position, const PLAYER_DATA& player, int cardType);

    engine::SpriteBatchNode* sheet_ = nullptr;  // child; every card below is its child
    std::array<std::array<Card*, 26>, 4> walls_{};
    std::array<std::array<Card*, 13>, 3> hands_{};  // positions 1, 2, 3
    std::array<Card*, 3> drawn_{};
    std::array<std::array<Card*, 16>, 4> melds_{};
    std::array<std::array<Card*, 27>, 4> discards_{};  // by slot
    std::array<OutCard*, 4> outCards_{};
    std::uint8_t viewSeat_ = 0;
    std::uint8_t wallOwner_ = 0;
};
