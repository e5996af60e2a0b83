/*
 * Builds the table's fixed set of tile sprites once and afterwards turns the records it is handed
 * into pictures and visibility. Seats become screen positions through CommonFunction::GetChair
 * with viewSeat_; position 0 is the viewer, whose concealed hand is not drawn here. Each group of
 * sprites has its own card type, a base plus the position: 4 for melds, 8 for a concealed kong's
 * backs, 12 for discards, 16 for drawn tiles, 20 for walls, 24 for a winner's hand, and the bare
 * position for a hidden hand. Creation and a change of look both end in PlaceAll, since places
 * depend on picture sizes.
 */
#include "Classes/Layer/DeskCardsBatch.h"

#include "Classes/Data/CommonFunction.h"
#include "Classes/TableLayout/TableLayout.h"
#include "engine/base/Log.h"

namespace {

// The visible area, in the large layout when large tiles are chosen and the
// batch may grow.
table_layout::View VisibleView(bool mayGrow) {
    // Both conditions must hold for the large layout, so a desk made with usualSizes keeps the
    // ordinary places whatever look is chosen.
    engine::Director& director = engine::Director::Instance();
    return {director.VisibleOrigin().x, director.VisibleSize().width, director.VisibleSize().height,
            mayGrow && CurrentTileLook().large};
}

table_layout::Size SizeOf(const engine::Node* node) { return {node->ContentSize().width, node->ContentSize().height}; }

void Place(engine::Node* node, table_layout::Point at) { node->SetPosition(at.x, at.y); }

// Tiles of a seat's concealed hand from the highest suit down, each list
// from its last tile to its first, walking each list by its count.
template <class F>
void ForEachHandTileDescending(const PLAYER_DATA& player, F&& visit) {
    for (int suit = PLAYING_SUIT_COUNT - 1; suit >= 0; --suit) {
        const std::uint8_t* list = player.ShouCard[suit];
        // Entry 0 of a suit's list is its count and the tiles start at index 1. The limit keeps a
        // bad count from reading past the list.
        const int count = list[0] < MAX_LIST_CARDS ? list[0] : MAX_LIST_CARDS;
        for (int i = count; i >= 1; --i) {
            // Entries above MAX_CARD_CODE are passed over, so the tiles visited can be fewer than
            // the counts add up to.
            if (list[i] <= MAX_CARD_CODE) visit(list[i]);
        }
    }
}

}  // namespace

template <class T>
T* DeskCardsBatch::Add(std::unique_ptr<T> card) {
    // A sprite of another picture (the sheet missing) still joins the table
    // as a plain child, so that no slot is ever empty.
    T* raw = card.get();
    if (raw->GetTexture() && sheet_->GetTexture() == raw->GetTexture()) {
        sheet_->AddSprite(std::move(card));
    } else {
        sheet_->AddChild(std::move(card));
    }
    return raw;
}

std::unique_ptr<DeskCardsBatch> DeskCardsBatch::create(std::uint8_t viewSeat, bool usualSizes) {
    auto desk = std::make_unique<DeskCardsBatch>();
    desk->usualSizes_ = usualSizes;
    const bool grow = !usualSizes;
    desk->viewSeat_ = viewSeat;
    desk->sheet_ = desk->AddChild(engine::SpriteBatchNode::Create("Image/MJ_new/mjtt.png"));

    // Walls: visible, tile code 1, in index order.
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i < table_layout::kWallSprites; ++i) {
            auto card = Card::cardWithFrameName(CommonFunction::GetImageByByte(20 + side, 1));
            card->SetCardValue(1);
            card->SetVisible(true);
            desk->walls_[side][i] = desk->Add(std::move(card));
        }
    }
    // Concealed hands of positions 1 to 3, each followed by its drawn-tile
    // slot; the left hand from index 12 down so that lower tiles overlap it.
    for (int p = 1; p <= 3; ++p) {
        auto make = [&](int t) {
            desk->hands_[p - 1][t] = desk->Add(Card::cardWithFrameName(CommonFunction::GetImageByByte(p, 0)));
        };
        if (p == 1) {
            for (int t = table_layout::kHandSprites - 1; t >= 0; --t) make(t);
        } else {
            for (int t = 0; t < table_layout::kHandSprites; ++t) make(t);
        }
        desk->drawn_[p - 1] = desk->Add(Card::cardWithFrameName(CommonFunction::GetImageByByte(16 + p, 0)));
    }
    // Meld rows; the right row meld by meld from the last, each as k = 2, 1, 0, 3.
    // The bottom row grows with large tiles, as the hand does.
    for (int p = 0; p < 4; ++p) {
        auto make = [&](int j) {
            auto card = Card::cardWithFrameName(Card::FrameFor(4 + p, 0, grow && p == 0));
            card->SetGrowsWithLargeTiles(grow && p == 0);
            desk->melds_[p][j] = desk->Add(std::move(card));
        };
        if (p != 3) {
            for (int j = 0; j < table_layout::kMeldSprites; ++j) make(j);
        } else {
            for (int m = 3; m >= 0; --m) {
                // Index 4 * m + k is sprite k of meld m, so the last meld is made as 14, 13, 12,
                // 15. Sprite 3, the fourth tile of a kong, comes after the three it belongs with.
                for (int k : {2, 1, 0, 3}) make(4 * m + k);
            }
        }
    }
    // Discard areas: the bottom and left from slot 26 down, so that nearer
    // rows overlap farther ones.
    for (int p = 0; p < 4; ++p) {
        auto make = [&](int q) {
            auto card = Card::cardWithFrameName(Card::FrameFor(12 + p, 0, grow));
            card->SetGrowsWithLargeTiles(grow);
            desk->discards_[p][q] = desk->Add(std::move(card));
        };
        if (p <= 1) {
            for (int q = table_layout::kDiscardSlots - 1; q >= 0; --q) make(q);
        } else {
            for (int q = 0; q < table_layout::kDiscardSlots; ++q) make(q);
        }
    }
    for (int p = 0; p < 4; ++p) {
        auto out = OutCard::outCardWithFrameName(Card::FrameFor(CARDTYPE_OUT, 0, grow));
        out->SetGrowsWithLargeTiles(grow);
        desk->outCards_[p] = desk->Add(std::move(out));
    }
    // Comes after the last Add, since PlaceAll reads every slot and asks each card for its size.
    desk->PlaceAll();
    return desk;
}

// Moves sprites without changing a picture or a visibility. Hidden sprites are placed too, so
// showing one later needs no move.
void DeskCardsBatch::PlaceAll() {
    const table_layout::View view = VisibleView(!usualSizes_);
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i < table_layout::kWallSprites; ++i) {
            Card* card = walls_[side][i];
            Place(card, table_layout::WallSprite(side, i, SizeOf(card), view));
        }
    }
    for (int p = 1; p <= 3; ++p) {
        for (int t = 0; t < table_layout::kHandSprites; ++t) {
            Card* card = hands_[p - 1][t];
            Place(card, table_layout::HandSprite(p, t, SizeOf(card), view));
        }
        Place(drawn_[p - 1], table_layout::DrawnSlot(p, SizeOf(drawn_[p - 1]), view));
    }
    for (int p = 0; p < 4; ++p) {
        for (int j = 0; j < table_layout::kMeldSprites; ++j) {
            Card* card = melds_[p][j];
            Place(card, table_layout::MeldSprite(p, j, SizeOf(card), view));
        }
        for (int q = 0; q < table_layout::kDiscardSlots; ++q) {
            Card* card = discards_[p][q];
            Place(card, table_layout::DiscardSlot(p, q, SizeOf(card), view));
        }
        Place(outCards_[p], table_layout::LargeDiscard(p, view));
    }
}

void DeskCardsBatch::ApplyTileLook() {
    // A card that never showed a tile takes its place's picture of the new
    // look, so that its size (and so the places of its row) follows too.
    auto refresh = [](Card* card, int cardType) {
        // A valid code means the card has shown a tile and can redraw it by itself; any other card
        // is given the picture of tile 0 for its type. The call names Sprite's own version, so
        // only the picture is set and the card still holds no tile.
        if (card->GetCardValue() <= MAX_CARD_CODE) card->RefreshLook();
        else card->Sprite::SetDisplayFrameName(Card::FrameFor(cardType, 0, card->GrowsWithLargeTiles()));
    };
    for (int p = 1; p <= 3; ++p) {
        // Opponents' hands and drawn tiles never grow, so they need no picture of another size and
        // skip the helper above.
        for (Card* card : hands_[p - 1]) card->RefreshLook();
        drawn_[p - 1]->RefreshLook();
    }
    for (int p = 0; p < 4; ++p) {
        for (Card* card : melds_[p]) refresh(card, 4 + p);
        for (Card* card : discards_[p]) refresh(card, 12 + p);
        OutCard* out = outCards_[p];
        refresh(out, CARDTYPE_OUT);
        // The halo stays centred on the display.
        const engine::Size size = out->ContentSize();
        if (out->Halo()) out->Halo()->SetPosition(size.width / 2, size.height / 2);
    }
    // Must follow all the picture changes, because the layout works from each card's new size.
    PlaceAll();
}

std::uint8_t DeskCardsBatch::OpponentPosition(std::uint8_t seat) const {
    const std::uint8_t p = CommonFunction::GetChair(viewSeat_, seat);
    // Position 0 is turned away as well as an invalid seat, which lets callers use p - 1 as an
    // index once they have ruled out INVALID_CHAIR.
    return p >= 1 && p <= 3 ? p : INVALID_CHAIR;
}

// ---- Walls.

void DeskCardsBatch::InitWall(std::uint8_t dealer) {
    // The mask keeps the owner within 0 to 3 whatever is passed in.
    wallOwner_ = dealer & 3;
    // Takes away the 52 tiles of the deal, 13 for each of four seats. It only hides; tiles hidden
    // earlier come back through SetWallTaken.
    for (int n = 1; n <= 52; ++n) SetCardWall(n);
}

std::uint8_t DeskCardsBatch::GetWallByCard(int n) const {
    // The walls follow the seats round from the owner: with owner 2 and an offset of 3, (2 + 3) %
    // 4 gives seat 1, which GetChair turns into a screen position.
    const int seat = (wallOwner_ + table_layout::WallOffsetOfPosition(n)) % 4;
    return CommonFunction::GetChair(viewSeat_, static_cast<std::uint8_t>(seat));
}

int DeskCardsBatch::GetIndexInWallByCard(int n) { return table_layout::WallSpriteOfPosition(0, n); }

void DeskCardsBatch::SetCardWall(int n) {
    // Positions count from 1, so 0 is refused like anything above the last tile.
    if (n < 1 || n > ALL_CARD_COUNT) {
        engine::DebugLog("DeskCardsBatch::SetCardWall: no wall position %d", n);
        return;
    }
    engine::DebugLog("发第 %d 张牌", n);
    const std::uint8_t side = GetWallByCard(n);
    engine::DebugLog("CommonFunction::GetChair(m_Chair, GetWallByCard(countAllot)) --------->%d", side);
    walls_[side & 3][table_layout::WallSpriteOfPosition(side, n)]->SetVisible(false);
}

// Shows every wall tile first and then hides the taken ones, so it can also put tiles back when
// the number is lower than before. Zero or less leaves the walls full.
void DeskCardsBatch::SetWallTaken(int taken) {
    for (auto& wall : walls_) {
        for (Card* card : wall) card->SetVisible(true);
    }
    if (taken > ALL_CARD_COUNT) taken = ALL_CARD_COUNT;
    for (int n = 1; n <= taken; ++n) {
        const std::uint8_t side = GetWallByCard(n);
        walls_[side & 3][table_layout::WallSpriteOfPosition(side, n)]->SetVisible(false);
    }
}

// ---- Hands and drawn tiles.

void DeskCardsBatch::FillHand(std::uint8_t p, const PLAYER_DATA& player, int cardType) {
    auto& hand = hands_[p - 1];
    int next = 0;
    ForEachHandTileDescending(player, [&](std::uint8_t tile) {
        // Counts on past the last sprite so that the log gives the true number: 14 tiles fill 13
        // sprites and next ends at 14.
        if (next >= table_layout::kHandSprites) {
            ++next;
            return;
        }
        Card* card = hand[next++];
        card->ShowTile(cardType, tile);
    });
    if (next > table_layout::kHandSprites) {
        engine::DebugLog("DeskCardsBatch: position %d holds %d concealed tiles; 13 are shown", p, next);
    }
    // Sprites left over are hidden but keep their old tile code, which is why SetHU and SetLIANG
    // test visibility before they read a code. With 10 tiles, sprites 10 to 12 are hidden here.
    for (int t = next; t < table_layout::kHandSprites; ++t) hand[t]->SetVisible(false);
}

void DeskCardsBatch::SetCardHand(const PLAYER_DATA* players) {
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        const PLAYER_DATA& player = players[seat];
        const std::uint8_t p = OpponentPosition(seat);
        // A seat that has won is left alone, since filling it again would stand up the hand that
        // SetHU laid down. RedrawHand is the way to redraw such a seat.
        if (p == INVALID_CHAIR || player.nState == PLAYER_HU) continue;
        FillHand(p, player, p);
        // The drawn-tile slot shows exactly when the seat holds a tile apart.
        Card* drawn = drawn_[p - 1];
        if (player.nMoCard <= MAX_CARD_CODE) {
            drawn->ShowTile(16 + p, player.nMoCard);
        } else {
            drawn->SetCardValue(INVALID_CARD);
            drawn->SetVisible(false);
        }
    }
}

void DeskCardsBatch::RedrawHand(std::uint8_t seat, const PLAYER_DATA& player) {
    const std::uint8_t p = OpponentPosition(seat);
    if (p == INVALID_CHAIR) return;
    // Position 2 gets type 26 after a win and type 2 before it. The drawn-tile slot is not
    // touched.
    FillHand(p, player, player.nState == PLAYER_HU ? 24 + p : p);
}

void DeskCardsBatch::MoCardActive(std::uint8_t seat, std::uint8_t tile) {
    const std::uint8_t p = OpponentPosition(seat);
    if (p == INVALID_CHAIR) {
        engine::DebugLog("DeskCardsBatch::MoCardActive: seat %d has no drawn-tile slot here", seat);
        return;
    }
    drawn_[p - 1]->ShowTile(16 + p, tile);
}

// ---- Melds.

void DeskCardsBatch::SetCardStand(const STAND_CARD* stands) {
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        // Uses GetChair directly and not OpponentPosition, because the viewer's melds at position
        // 0 are drawn here too.
        const std::uint8_t p = CommonFunction::GetChair(viewSeat_, seat);
        if (p == INVALID_CHAIR) continue;
        const STAND_CARD& stand = stands[seat];
        int count = stand.nStandCount < MAX_STAND ? stand.nStandCount : MAX_STAND;
        if (count > 4) {
            engine::DebugLog("DeskCardsBatch: seat %d has %d melds; 4 are shown", seat, count);
            count = 4;
        }
        // Goes through all four melds whatever the count, so that melds no longer in the record
        // are hidden.
        for (int m = 0; m < 4; ++m) {
            const bool used = m < count;
            const std::uint8_t kind = used ? stand.nStandType[m] : static_cast<std::uint8_t>(STAND_SHUN);
            const std::uint8_t tile = used ? stand.nStandCard[m] : INVALID_CARD;
            const bool kong = kind == STAND_MING_GANG || kind == STAND_AN_GANG || kind == STAND_WAN_GANG;
            for (int k = 0; k < 4; ++k) {
                Card* card = melds_[p][4 * m + k];
                // Every sprite follows the record: a robbed added kong is a pung again.
                if (!used || (k == 3 && !kong)) {
                    card->SetVisible(false);
                    continue;
                }
                // A concealed kong shows three backs and its fourth tile face up: at position 2,
                // sprites 0 to 2 take type 10 and sprite 3 takes type 6.
                const bool back = kind == STAND_AN_GANG && k < 3;
                card->ShowTile(back ? 8 + p : 4 + p, tile);
            }
        }
    }
}

// ---- Discards and the tile on offer.

void DeskCardsBatch::SetCardTable(std::uint8_t seat, int count, const std::uint8_t* list) {
    const std::uint8_t p = CommonFunction::GetChair(viewSeat_, seat);
    // A null list leaves the area as it was; to empty it, pass a count of 0 with a list that is
    // not null.
    if (p == INVALID_CHAIR || !list) return;
    if (count > table_layout::kDiscardSlots) {
        engine::DebugLog("DeskCardsBatch: seat %d has %d discards; %d are shown", seat, count,
                         table_layout::kDiscardSlots);
        count = table_layout::kDiscardSlots;
    }
    for (int q = 0; q < table_layout::kDiscardSlots; ++q) {
        Card* card = discards_[p][q];
        if (q < count) card->ShowTile(12 + p, list[q]);
        else card->SetVisible(false);
    }
}

void DeskCardsBatch::ShowOutCard(OUTED_CARD offer) {
    // Hiding comes before the checks, so an offer without a valid seat or tile still clears the
    // previous one.
    SetAllOutCardHide();
    const std::uint8_t p = CommonFunction::GetChair(viewSeat_, offer.nChair);
    if (p == INVALID_CHAIR || offer.nCard > MAX_CARD_CODE) return;
    outCards_[p]->ShowTile(CARDTYPE_OUT, offer.nCard);
}

void DeskCardsBatch::OutCardAction(const PLAYER_DATA* players, OUTED_CARD offer) {
    if (OpponentPosition(offer.nChair) != INVALID_CHAIR) {
        SetCardHand(players);
        // Must follow SetCardHand, which shows the slot again whenever the record holds a tile
        // apart. For a discard by the viewer both steps are skipped and only the large display
        // changes.
        drawn_[OpponentPosition(offer.nChair) - 1]->SetVisible(false);
    }
    ShowOutCard(offer);
}

void DeskCardsBatch::SetAllOutCardHide() {
    for (OutCard* out : outCards_) out->SetVisible(false);
}

// ---- The end of a seat's play and of the hand.

void DeskCardsBatch::SetHU(std::uint8_t seat, std::uint8_t tile) {
    const std::uint8_t p = OpponentPosition(seat);
    if (p == INVALID_CHAIR) {
        engine::DebugLog("DeskCardsBatch::SetHU: seat %d is not drawn here", seat);
        return;
    }
    // Lays down what the sprites already hold, as no record is passed in; the hand must have been
    // filled before this call.
    for (Card* card : hands_[p - 1]) {
        if (card->IsVisible()) card->ShowTile(24 + p, card->GetCardValue());
    }
    Card* drawn = drawn_[p - 1];
    if (tile <= MAX_CARD_CODE) {
        // The winning tile takes the face-up discard type, 12 + p, while the hand beside it takes
        // the laid-down type, 24 + p.
        drawn->ShowTile(12 + p, tile);
    } else {
        drawn->SetCardValue(INVALID_CARD);
        drawn->SetVisible(false);
    }
}

void DeskCardsBatch::SetLIANG(const PLAYER_DATA* players) {
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        const std::uint8_t p = OpponentPosition(seat);
        if (p == INVALID_CHAIR) continue;
        for (Card* card : hands_[p - 1]) {
            // Turns each tile up from the code its sprite holds, for seats that have won as well,
            // whose hands change from type 24 + p to 12 + p.
            if (card->IsVisible()) card->ShowTile(12 + p, card->GetCardValue());
        }
        Card* drawn = drawn_[p - 1];
        if (players[seat].nMoCard > MAX_CARD_CODE) {
            drawn->SetVisible(false);
        } else if (drawn->IsVisible()) {
            drawn->ShowTile(12 + p, drawn->GetCardValue());
        }
    }
}
