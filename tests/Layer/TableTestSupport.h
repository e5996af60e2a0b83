// Shared set-up of the table's screen tests: a game scene of a level on the
// manual clock, driven by autoplay or by hand, and the check that what the
// table shows is what the rules engine's records hold: every one of the 108
// tiles shown exactly once (a wall back, a hand tile, a meld, a discard or
// the tile on offer), no face more than four times, every sprite where its
// record says.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/DeskCardsBatch.h"
#include "Classes/Layer/GameCScene.h"
#include "Classes/Layer/GameDesk.h"
#include "Classes/Layer/GameMenu.h"
#include "Classes/Layer/GameMessage.h"
#include "Classes/Layer/GameResult.h"
#include "Classes/Layer/MarkBatch.h"
#include "Classes/Layer/TableAutoplay.h"
#include "Classes/Layer/TableSession.h"
#include "Classes/Layer/Timer.h"
#include "Classes/Logic/TileNotation.h"
#include "Classes/TableLayout/TableLayout.h"
#include "tests/Layer/ScreenFixture.h"

#include <nlohmann/json.hpp>

namespace tabletest {

// The tile a frame name shows; 255 for a back or no picture; -1 for a name
// that is no tile frame at all.
inline int TileOfFrame(const engine::Sprite* sprite) {
    if (!sprite->DisplayFrame()) return -1;
    const std::string& name = sprite->DisplayFrame()->name;
    for (const char* back : {"bh.png", "bs.png", "bsx.png", "bxx.png", "by.png", "bz.png", "large_bs.png"}) {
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

// Problems between the drawing parts and the records; empty when they agree.
inline std::string CheckTableParts(const CGameLogical& logic, const DeskCardsBatch* table, const MyCardsBatch* hand,
                                   const std::array<PLAYER_DATA, GAME_PLAYER>& players, bool offerOnTable) {
    std::ostringstream problems;
    CGameLogical& records = const_cast<CGameLogical&>(logic);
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
    if (offers != (offerOnTable ? 1 : 0)) problems << offers << " large displays for the tile on offer; ";
    if (total != ALL_CARD_COUNT) problems << total << " tiles shown; ";
    for (int code = 0; code < CARD_KINDS; ++code) {
        if (faces[code] > 4) problems << "face " << code << " shown " << faces[code] << " times; ";
    }
    return problems.str();
}

// Problems between what the table shows and the records; empty when they agree.
inline std::string CheckTable(const GameDesk& desk) {
    return CheckTableParts(desk.Logic(), desk.Table(), desk.Hand(), desk.DisplayedPlayers(), desk.OfferOnTable());
}

// The voices of the table, by kind.
struct VoiceCounts {
    int tiles = 0, pungs = 0, kongs = 0, wins = 0;
};

inline VoiceCounts CountVoices(const std::vector<engine::RecordingAudio::Event>& effects) {
    VoiceCounts counts;
    for (const auto& effect : effects) {
        const std::string& f = effect.file;
        const auto slash = f.rfind('/');
        if (f.rfind("sound/man/", 0) != 0 && f.rfind("sound/woman/", 0) != 0) continue;
        const std::string word = f.substr(slash + 1);
        if (std::isdigit(static_cast<unsigned char>(word[0]))) ++counts.tiles;
        else if (word.rfind("peng-", 0) == 0) ++counts.pungs;
        else if (word.rfind("gang-", 0) == 0 || word.rfind("angang-", 0) == 0) ++counts.kongs;
        else if (word == "hu.mp3") ++counts.wins;
    }
    return counts;
}

// What a finished hand must have voiced: each accepted discard, each pung
// and kong made (a robbed added kong was voiced when it was declared), each win.
inline VoiceCounts ExpectedVoices(const GameDesk& desk) {
    VoiceCounts counts;
    CGameLogical& logic = const_cast<CGameLogical&>(desk.Logic());
    const nlohmann::json record = nlohmann::json::parse(desk.Recorder().ToJson(logic));
    const auto& refused = record["refused_commands"];
    for (std::size_t i = 0; i < record["commands"].size(); ++i) {
        if (std::find(refused.begin(), refused.end(), i) != refused.end()) continue;
        if (record["commands"][i][1] == CLIENT_OUTCARD) ++counts.tiles;
    }
    std::vector<int> robbedTiles;
    for (int seat = 0; seat < GAME_PLAYER; ++seat) {
        const STAND_CARD& stand = logic.GetStandCard()[seat];
        for (int m = 0; m < stand.nStandCount; ++m) {
            const std::uint8_t kind = stand.nStandType[m];
            if (kind == STAND_PENG || kind == STAND_WAN_GANG) ++counts.pungs;
            if (kind == STAND_MING_GANG || kind == STAND_AN_GANG || kind == STAND_WAN_GANG) ++counts.kongs;
        }
        const HU_CURT& hu = logic.GetHuCurt()[seat];
        if (hu.nState == HU_ZIMO || hu.nState == HU_DIANPAO) ++counts.wins;
        if (CommonFunction::HaveHuType(METHOD_QIANG_GANG, hu) &&
            std::find(robbedTiles.begin(), robbedTiles.end(), hu.nHuCard) == robbedTiles.end()) {
            robbedTiles.push_back(hu.nHuCard);
            ++counts.kongs;
        }
    }
    return counts;
}

// The wall that deals these hands (compact notation, 13 tiles each), the
// dealer's fourteenth tile and then the draws in order; every other tile
// follows in code order.
inline std::vector<std::uint8_t> WallOf(const std::array<std::string, 4>& hands, const std::string& dealerTile,
                                        const std::string& draws) {
    std::vector<std::uint8_t> wall;
    auto append = [&](const std::string& text) {
        if (text.empty()) return;
        const std::vector<std::uint8_t> tiles = notation::ParseTiles(text).value_or(std::vector<std::uint8_t>{});
        EXPECT_FALSE(tiles.empty()) << text;
        wall.insert(wall.end(), tiles.begin(), tiles.end());
    };
    for (const std::string& hand : hands) {
        const std::size_t before = wall.size();
        append(hand);
        EXPECT_EQ(wall.size() - before, 13u) << hand;
    }
    append(dealerTile);
    append(draws);
    for (int code = 0; code < CARD_KINDS; ++code) {
        const auto held = std::count(wall.begin(), wall.end(), code);
        EXPECT_LE(held, 4) << "tile " << code << " more than four times";
        for (auto k = held; k < 4; ++k) wall.push_back(static_cast<std::uint8_t>(code));
    }
    EXPECT_EQ(wall.size(), std::size_t(ALL_CARD_COUNT));
    return wall;
}

// Hands that make no offer to anyone for the first turns: the three
// opponents hold singles only and none of 5m, 5s, 9s, 1p, 5p, which the
// human's hands below use freely.
inline constexpr const char* kSeat1 = "12346789m12346s";
inline constexpr const char* kSeat2 = "1234m78s2346789p";
inline constexpr const char* kSeat3 = "6789m1234678s23p";

inline std::vector<std::uint8_t> HumanDeals(const std::string& human, const std::string& fourteenth) {
    return WallOf({human, kSeat1, kSeat2, kSeat3}, fourteenth, "");
}

inline constexpr const char* kDullHand = "123m4678p9p5m5s5p9s1p";  // no pair, no offer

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
        TableSession::Current().wall.reset();
        return Start(seed, missingSuit, level);
    }
    GameDesk* Start(std::uint32_t seed, bool missingSuit, int level) {
        Store().SetInt(settings_keys::kCurrentGuanKa, level);
        Store().SetBool(settings_keys::kDingQue, missingSuit);
        TableSession::Current().seed = seed;
        scene_ = Run(GameCScene::create());
        Frames(1);
        return scene_->Desk();
    }
    // A table dealt from a fixed wall.
    GameDesk* StartScripted(const std::vector<std::uint8_t>& wall, std::uint8_t dealer, bool missingSuit = false,
                            int level = 1) {
        TableSession::Current().wall = wall;
        TableSession::Current().dealer = dealer;
        return Start(1, missingSuit, level);
    }
    // Frames until the predicate holds; false after the seconds have passed.
    template <class F>
    bool AdvanceUntil(F&& done, double seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    bool HumanMustDiscard() {
        GameDesk* desk = Desk();
        return desk && desk->State() == DESK_OUT_CARD && desk->Logic().m_nCurrentChair == 0;
    }
    // The human's gestures: a tile dragged above the hand, a bar button tapped.
    void DragUp(const MyCard* tile) {
        const engine::Vec2 from = screentest::CentreOf(tile);
        const engine::Vec2 to{from.x, tile->BoundingBox().MaxY() + 60};
        Down(from);
        Move({from.x, from.y + 20});
        Move(to);
        Up(to);
    }
    void TapBar(ActionBatch::Button button) { Tap(Desk()->Bar()->GetButton(button)); }
    // A drawn button of a subtree, by the frame of its normal look.
    static engine::MenuItemSprite* Button(engine::Node* root, const std::string& frame) {
        for (auto* item : screentest::FindAll<engine::MenuItemSprite>(root, true)) {
            auto* look = item->NormalLook();
            if (look && look->DisplayFrame() && look->DisplayFrame()->name == frame) return item;
        }
        return nullptr;
    }
    // The commands of the hand so far as [seat, command, byte0].
    std::vector<std::array<int, 3>> Commands() {
        const nlohmann::json record = nlohmann::json::parse(Desk()->Recorder().ToJson(Desk()->Logic()));
        std::vector<std::array<int, 3>> commands;
        for (const auto& c : record["commands"]) commands.push_back({c[0].get<int>(), c[1].get<int>(), c[2].get<int>()});
        return commands;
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
