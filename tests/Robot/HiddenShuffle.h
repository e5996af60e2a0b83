// For the tests of the robots: a host for a rules engine the test drives, and,
// for the robots that decide on their seat's view, everything
// the seat cannot see changed at once, nothing it can.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "Classes/Logic/GameLogical.h"

namespace testing_robot {

// A host for a rules engine driven by the test itself.
class NoHost : public GameLogicHost {
public:
    void OnLogicOver() override {}
    void OnGetExCard() override {}
};

// Deals the other seats' concealed and drawn tiles and the undrawn wall
// anew from the same tiles, and fills their waiting lists and offers with
// noise: everything the seat cannot see changes, nothing it can.
inline void ShuffleHidden(CGameLogical& logic, std::uint8_t seat, std::mt19937& random) {
    std::vector<std::uint8_t> hidden;
    PLAYER_DATA* players = logic.GetPlayerData();
    std::uint8_t* wall = logic.GetCardBuf();
    for (std::uint8_t o = 0; o < GAME_PLAYER; ++o) {
        if (o == seat || logic.m_bHu[o]) continue;
        for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
            const std::uint8_t* list = players[o].ShouCard[suit];
            hidden.insert(hidden.end(), list + 1, list + 1 + list[0]);
        }
        if (players[o].nMoCard != INVALID_CARD) hidden.push_back(players[o].nMoCard);
    }
    hidden.insert(hidden.end(), wall + logic.m_nCountAllot, wall + ALL_CARD_COUNT);
    std::shuffle(hidden.begin(), hidden.end(), random);
    size_t next = 0;
    for (std::uint8_t o = 0; o < GAME_PLAYER; ++o) {
        if (o == seat || logic.m_bHu[o]) continue;
        PLAYER_DATA& player = players[o];
        int held = 0;
        for (auto& list : player.ShouCard) {
            held += list[0];
            list[0] = 0;
        }
        for (int i = 0; i < held; ++i) CGameLogical::ListInsert(player.ShouCard[hidden[next] / 9], hidden[next]), ++next;
        if (player.nMoCard != INVALID_CARD) player.nMoCard = hidden[next++];
        std::uint8_t* waits = logic.GetHuList(o);
        waits[0] = static_cast<std::uint8_t>(random() % 5);
        for (int i = 1; i <= waits[0]; ++i) waits[i] = static_cast<std::uint8_t>(random() % CARD_KINDS);
        std::uint8_t* offers = logic.GetChooseBuf(o);
        for (int i = 0; i < CHOOSE_BUF_SIZE; ++i) offers[i] = static_cast<std::uint8_t>(random() % 2);
    }
    std::copy(hidden.begin() + static_cast<std::ptrdiff_t>(next), hidden.end(), wall + logic.m_nCountAllot);
}

}  // namespace testing_robot
