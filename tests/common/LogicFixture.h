// Builds a seat's hand in a rules engine from the compact notation, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/TileNotation.h"

namespace testing_logic {

struct MeldSpec {
    std::uint8_t kind;   // STAND_PENG, STAND_MING_GANG, STAND_AN_GANG, STAND_WAN_GANG
    const char* tile;    // "5p"
};

inline std::vector<std::uint8_t> Tiles(std::string_view text) {
    std::string error;
    auto tiles = notation::ParseTiles(text, &error);
    EXPECT_TRUE(tiles.has_value()) << error;
    return tiles.value_or(std::vector<std::uint8_t>{});
}

inline std::uint8_t Tile(std::string_view text) {
    auto tiles = Tiles(text);
    EXPECT_EQ(tiles.size(), 1u) << text;
    return tiles.empty() ? INVALID_CARD : tiles[0];
}

// A counted card list holding the tiles, in ascending order.
inline std::vector<std::uint8_t> List(std::string_view text) {
    std::vector<std::uint8_t> list(CARD_LIST_SIZE, INVALID_CARD);
    list[0] = 0;
    for (std::uint8_t tile : Tiles(text)) CGameLogical::ListInsert(list.data(), tile);
    return list;
}

// Puts every tile of `concealed` into the seat's suit lists and adds the melds.
// The seat is set up as in the middle of a hand unless the caller changes it:
// not the first turn, another seat is the dealer, draws counted past 1.
inline void SetSeat(CGameLogical& logic, std::uint8_t seat, std::string_view concealed,
                    std::vector<MeldSpec> melds = {}) {
    logic.m_bFirstTurn = 0;
    logic.m_nBanker = static_cast<std::uint8_t>((seat + 1) % 4);
    logic.m_nCurrentChair = seat;
    logic.m_nMoCount[seat] = 2;
    PLAYER_DATA& player = logic.GetPlayerData()[seat];
    for (auto& list : player.ShouCard) {
        list[0] = 0;
        for (int i = 1; i < CARD_LIST_SIZE; ++i) list[i] = INVALID_CARD;
    }
    auto tiles = Tiles(concealed);
    for (std::uint8_t tile : tiles) CGameLogical::ListInsert(player.ShouCard[tile / 9], tile);
    player.nShouCount = static_cast<std::uint8_t>(tiles.size());
    STAND_CARD& stand = logic.GetStandCard()[seat];
    stand.nStandCount = 0;
    for (const MeldSpec& meld : melds) {
        const int slot = stand.nStandCount++;
        const std::uint8_t tile = Tile(meld.tile);
        stand.nStandType[slot] = meld.kind;
        stand.nFromChair[slot] = meld.kind == STAND_AN_GANG ? seat : static_cast<std::uint8_t>((seat + 1) % 4);
        stand.nTakeCard[slot] = tile;
        stand.nStandCard[slot] = tile;
    }
}

inline std::vector<std::uint8_t> HuList(const CGameLogical& logic, std::uint8_t seat) {
    const std::uint8_t* list = logic.GetHuList(seat);
    return std::vector<std::uint8_t>(list + 1, list + 1 + list[0]);
}

inline std::vector<std::uint8_t> Methods(const CGameLogical& logic, std::uint8_t seat) {
    const HU_CURT& record = logic.GetHuCurt()[seat];
    return std::vector<std::uint8_t>(record.nMethod, record.nMethod + record.nMethodCount);
}

}  // namespace testing_logic
