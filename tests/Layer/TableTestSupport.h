// Shared set-up of the table's screen tests: a game scene of a level on the
// manual clock, driven by autoplay or by hand, and the check that what the
// table shows is what the rules engine's records hold: every one of the 108
// tiles shown exactly once (a wall back, a hand tile, a meld, a discard or
// the tile on offer), no face more than four times, every sprite where its
// record says.
#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/DeskCardsBatch.h"
#include "Classes/Layer/GameCScene.h"
#include "Classes/Layer/GameDesk.h"
#include "Classes/Layer/GameMenu.h"
#include "Classes/Layer/GameResult.h"
#include "Classes/Layer/MarkBatch.h"
#include "Classes/Layer/TableAutoplay.h"
#include "Classes/Layer/TableLayout.h"
#include "Classes/Layer/TableSession.h"
#include "Classes/Layer/Timer.h"
#include "tests/Layer/ScreenFixture.h"

namespace tabletest {

// The tile a frame name shows; 255 for a back or no picture; -1 for a name
// that is no tile frame at all.
inline int TileOfFrame(const engine::Sprite* sprite) {
    if (!sprite->DisplayFrame()) return -1;
    const std::string& name = sprite->DisplayFrame()->name;
    for (const char* back : {"bh.png", "bs.png", "bsx.png", "bxx.png", "by.png", "bz.png"}) {
        if (name == back) return 255;
    }
    const auto underscore = name.rfind('_');
    const auto dot = name.rfind(".png");
    if (underscore == std::string::npos || dot == std::string::npos) return -1;
    const int n = std::atoi(name.substr(underscore + 1, dot - underscore - 1).c_str());
    return n >= 1 && n <= 27 ? n - 1 : -1;
}

inline std::vector<std::uint8_t> Sorted(std::vector<std::uint8_t> tiles) {
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

inline std::vector<std::uint8_t> ConcealedOf(const PLAYER_DATA& player) {
    std::vector<std::uint8_t> tiles;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        for (int i = 1; i <= player.ShouCard[suit][0] && i < CARD_LIST_SIZE; ++i) tiles.push_back(player.ShouCard[suit][i]);
    }
    return tiles;
}

inline std::string Join(const std::vector<std::uint8_t>& tiles) {
    std::ostringstream out;
    for (std::uint8_t t : tiles) out << int(t) << ' ';
    return out.str();
}

// Problems between the screen and the records; empty when they agree.
inline std::string CheckTable(const GameDesk& desk) {
    std::ostringstream problems;
    const CGameLogical& logic = desk.Logic();
    CGameLogical& records = const_cast<CGameLogical&>(logic);
    const DeskCardsBatch* table = desk.Table();
    const MyCardsBatch* hand = desk.Hand();
    const std::array<PLAYER_DATA, GAME_PLAYER> players = desk.DisplayedPlayers();
    int total = 0;
    std::array<int, CARD_KINDS> faces{};
    auto count = [&](const engine::Sprite* sprite, const char* where) -> int {
        if (!sprite->IsVisibleOnScreen()) return -2;
        ++total;
        const int tile = TileOfFrame(sprite);
        if (tile < 0) problems << where << " shows no tile frame; ";
        if (tile >= 0 && tile < CARD_KINDS) ++faces[tile];
        return tile;
    };
    // Walls.
    int wall = 0;
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i < table_layout::kWallSprites; ++i) {
            if (count(table->WallSprite(side, i), "wall") != -2) ++wall;
        }
    }
    if (wall != ALL_CARD_COUNT - logic.m_nCountAllot)
        problems << "wall shows " << wall << " for " << ALL_CARD_COUNT - logic.m_nCountAllot << " left; ";
    // Opponents' hands and drawn tiles.
    for (std::uint8_t seat = 1; seat < GAME_PLAYER; ++seat) {
        std::vector<std::uint8_t> shown;
        for (int t = 0; t < table_layout::kHandSprites; ++t) {
            const Card* card = table->HandSprite(seat, t);
            if (count(card, "hand") != -2) shown.push_back(card->GetCardValue());
        }
        if (Sorted(shown) != Sorted(ConcealedOf(players[seat])))
            problems << "seat " << int(seat) << " hand shows " << Join(Sorted(shown)) << "for "
                     << Join(Sorted(ConcealedOf(players[seat]))) << "; ";
        const Card* drawn = table->DrawnSlot(seat);
        const int d = count(drawn, "drawn tile");
        const std::uint8_t mo = players[seat].nMoCard;
        if ((d != -2) != (mo != INVALID_CARD) || (d != -2 && drawn->GetCardValue() != mo))
            problems << "seat " << int(seat) << " drawn tile shows " << d << " for " << int(mo) << "; ";
    }
    // The human's hand.
    {
        std::vector<std::uint8_t> shown;
        for (int i = 0; i < MyCardsBatch::kHandSprites; ++i) {
            const MyCard* card = hand->Tile(i);
            const int tile = count(card, "my hand");
            if (tile != -2) shown.push_back(card->GetCardValue());
            if (tile >= 0 && tile != card->GetCardValue()) problems << "my tile shows " << tile << " for its code; ";
        }
        if (Sorted(shown) != Sorted(ConcealedOf(players[0])))
            problems << "my hand shows " << Join(Sorted(shown)) << "for " << Join(Sorted(ConcealedOf(players[0]))) << "; ";
        const int d = count(hand->DrawnTile(), "my drawn tile");
        const std::uint8_t mo = players[0].nMoCard;
        if ((d != -2) != (mo != INVALID_CARD) || (d != -2 && d != mo))
            problems << "my drawn tile shows " << d << " for " << int(mo) << "; ";
    }
    // Melds.
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        const STAND_CARD& stand = records.GetStandCard()[seat];
        std::vector<std::uint8_t> expected, shown;
        int backs = 0, expectedBacks = 0;
        for (int m = 0; m < stand.nStandCount; ++m) {
            const int size = stand.nStandType[m] == STAND_PENG ? 3 : 4;
            for (int k = 0; k < size; ++k) expected.push_back(stand.nStandCard[m]);
            if (stand.nStandType[m] == STAND_AN_GANG) expectedBacks += 3;
        }
        for (int j = 0; j < table_layout::kMeldSprites; ++j) {
            const Card* card = table->MeldSprite(seat, j);
            const int tile = count(card, "meld");
            if (tile == -2) continue;
            shown.push_back(card->GetCardValue());
            if (tile == 255) ++backs;
        }
        if (Sorted(shown) != Sorted(expected) || backs != expectedBacks)
            problems << "seat " << int(seat) << " melds show " << Join(Sorted(shown)) << "for " << Join(Sorted(expected))
                     << "; ";
    }
    // Discards and the tile on offer.
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        const int n = std::min<int>(logic.GetNumTableCards(seat), table_layout::kDiscardSlots);
        for (int q = 0; q < table_layout::kDiscardSlots; ++q) {
            const int tile = count(table->DiscardSlot(seat, q), "discard");
            if ((q < n) != (tile != -2) || (q < n && tile != records.GetTableCards(seat)[q]))
                problems << "seat " << int(seat) << " discard " << q << " shows " << tile << "; ";
        }
    }
    int offers = 0;
    for (int p = 0; p < 4; ++p) {
        const int tile = count(table->LargeDiscard(p), "large display");
        if (tile == -2) continue;
        ++offers;
        if (p != logic.m_OutCard.nChair || tile != logic.m_OutCard.nCard)
            problems << "large display " << p << " shows " << tile << "; ";
    }
    if (offers != (desk.OfferOnTable() ? 1 : 0)) problems << offers << " large displays for the tile on offer; ";
    if (total != ALL_CARD_COUNT) problems << total << " tiles shown; ";
    for (int code = 0; code < CARD_KINDS; ++code) {
        if (faces[code] > 4) problems << "face " << code << " shown " << faces[code] << " times; ";
    }
    return problems.str();
}

class TableTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Store().SetInt(settings_keys::kCurrentGuanKa, 1);
        Store().SetInt(settings_keys::kCoin, 50000);
        std::uint32_t draw = 11;
        CommonFunction::CreatePlayersByGuan(1, [&draw] { return draw = draw * 1103515245u + 12345u, draw >> 8; });
        GameCScene::RegisterScene();
    }

    // A table of the level on the given seed.
    GameDesk* StartTable(std::uint32_t seed, bool missingSuit, int level = 1) {
        Store().SetInt(settings_keys::kCurrentGuanKa, level);
        Store().SetBool(settings_keys::kDingQue, missingSuit);
        TableSession::Current().seed = seed;
        scene_ = Run(GameCScene::create());
        Frames(1);
        return scene_->Desk();
    }
    GameDesk* Desk() {
        auto* scene = dynamic_cast<GameCScene*>(Director().RunningScene());
        return scene ? scene->Desk() : nullptr;
    }
    // One frame of the manual clock with the autoplay robot on seat 0.
    void AutoFrame() {
        autoplay_.Step();
        Frames(1);
    }

    GameCScene* scene_ = nullptr;
    TableAutoplay autoplay_{4};
};

}  // namespace tabletest
