// What one seat can see of a hand: the input of the sighted opponent.
//
// A SightedView is copied out of the rules engine's records once per
// decision, and it is all that RobotSighted (RobotSighted.h) decides on: the
// seat's own concealed tiles, drawn tile, melds, offers and missing suit;
// every seat's melds, discards, declared missing suit and won state with its
// winning tile; the tile on offer (or the tile of an added kong being
// answered); the number of tiles left in the wall; the rules of the hand.
// The other seats' concealed tiles and the order of the wall are never
// copied, so no decision can depend on them.
#pragma once

#include <array>
#include <cstdint>

#include "Classes/Logic/GameLogical.h"

struct SightedMeld {
    std::uint8_t kind;  // STAND_PENG, STAND_MING_GANG, STAND_AN_GANG, STAND_WAN_GANG
    std::uint8_t tile;
    std::uint8_t from;  // the seat the tile came from (the owner for a concealed kong)
};

struct SightedSeat {
    std::uint8_t meldCount = 0;
    std::array<SightedMeld, MAX_STAND> melds{};
    std::uint8_t discardCount = 0;
    std::array<std::uint8_t, TABLE_CARD_SIZE> discards{};  // in the order thrown (claimed tiles are not there)
    bool declared = false;
    std::uint8_t missingSuit = INVALID_CARD;  // the declared missing suit, once declared
    bool won = false;
    std::uint8_t winningTile = INVALID_CARD;
};

struct SightedView {
    // The rules of the hand.
    bool missingSuitRule = false;
    std::uint8_t minFan = 1;
    bool selfDrawAddsBase = true;
    bool everyonePaysKongs = true;

    // Where the hand stands.
    std::int32_t phase = PhaseNone;
    std::uint8_t dealer = 0;
    std::uint8_t currentSeat = INVALID_CHAIR;
    std::uint8_t wallLeft = ALL_CARD_COUNT;  // tiles not yet drawn
    OUTED_CARD offer{INVALID_CHAIR, INVALID_CARD};  // the tile on offer
    bool robbing = false;                     // an added kong is being answered
    std::uint8_t robTile = INVALID_CARD;
    std::uint8_t robSeat = INVALID_CHAIR;

    // The seat itself.
    std::uint8_t seat = 0;
    std::array<std::uint8_t, CARD_KINDS> concealed{};  // counts by tile code, the drawn tile apart
    std::uint8_t drawn = INVALID_CARD;                 // nMoCard
    std::array<std::uint8_t, CHOOSE_BUF_SIZE> offers{};

    std::array<SightedSeat, GAME_PLAYER> seats{};

    // Copies of each tile the seat cannot see: four, less its own tiles, every
    // meld, every discard, the tile on offer and the winning tiles shown.
    std::array<std::uint8_t, CARD_KINDS> Unseen() const;
    int ConcealedCount() const;
    // The hand index (CLIENT_OUTCARD) of a concealed tile or of the drawn tile.
    std::uint8_t HandIndexOf(std::uint8_t tile) const;
    std::uint8_t OwnMissingSuit() const { return seats[seat].missingSuit; }
    int SeatsInPlay() const;
};

// The view of `seat`, read from the rules engine's records (never written).
SightedView BuildSightedView(CGameLogical& logic, std::uint8_t seat);
