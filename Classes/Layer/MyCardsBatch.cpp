/*
 * Shows the player's own hand as a fixed set of reusable sprites and turns touches and keys into
 * one chosen tile, reported to the target. A player record fills the sprites; mode_ and enabled_
 * then say which of them may be chosen. Touch works through selected_ and keys through cursor_,
 * and when both are set they point to the same tile. A lift remembers the target's question
 * number, so that a choice started under an older question is dropped. Changes to the hand clear
 * selection and cursor before a tile they point to gets another value.
 */
#include "Classes/Layer/MyCardsBatch.h"

#include <algorithm>

#include "Classes/Data/CommonFunction.h"
#include "Classes/TableLayout/TableLayout.h"
#include "engine/base/Log.h"

namespace {

// The visible area, in the large layout when large tiles are chosen and the
// batch may grow.
table_layout::View VisibleView(bool mayGrow) {
    engine::Director& director = engine::Director::Instance();
    return {director.VisibleOrigin().x, director.VisibleSize().width, director.VisibleSize().height,
            mayGrow && CurrentTileLook().large};
}

table_layout::Size SizeOf(const engine::Node* node) { return {node->ContentSize().width, node->ContentSize().height}; }

}  // namespace

std::unique_ptr<MyCardsBatch> MyCardsBatch::create(MyCardsTarget* target, bool usualSizes) {
    auto hand = std::make_unique<MyCardsBatch>();
    hand->usualSizes_ = usualSizes;
    // With the usual sizes asked for, the batch ignores the large tile look in pictures and in
    // layout alike.
    const bool grow = !usualSizes;
    hand->target_ = target;
    const table_layout::View view = VisibleView(grow);
    const std::string face = Card::FrameFor(CARDTYPE_HAND_0, 1, grow);
    for (int i = 0; i < kHandSprites; ++i) {
        auto card = MyCard::MyCardWithFrameName(face);
        card->SetGrowsWithLargeTiles(grow);
        const table_layout::Point at = table_layout::MyHandTile(i, SizeOf(card.get()), view);
        card->PlaceAt({at.x, at.y});
        // Position indices run against sprite order: sprite 0 gets 12 and sprite 12 gets 0.
        card->SetPosIndex(static_cast<std::uint8_t>(12 - i));
        card->SetVisible(false);
        hand->tiles_[i] = hand->AddChild(std::move(card));
    }
    // The drawn tile is born hidden: nothing has been drawn yet.
    auto drawn = MyCard::MyCardWithFrameName(Card::FrameFor(CARDTYPE_MO_0, 0, grow));
    drawn->SetGrowsWithLargeTiles(grow);
    const table_layout::Point at = table_layout::MyDrawnTile(SizeOf(drawn.get()), view);
    drawn->PlaceAt({at.x, at.y});
    drawn->SetPosIndex(kDrawnIndex);
    drawn->SetVisible(false);
    // The drawn tile also sits in slot 15 of tiles_, so loops over tiles_ treat it like the rest,
    // while drawn_ reaches it directly.
    hand->drawn_ = hand->tiles_[15] = hand->AddChild(std::move(drawn));

    // The floating copy that follows the finger. It stays out of tiles_, so it cannot be picked,
    // and its higher z order draws it over the hand.
    auto drag = MyCard::MyCardWithFrameName(Card::FrameFor(CARDTYPE_MO_0, 0, grow));
    drag->SetGrowsWithLargeTiles(grow);
    drag->SetAnchorPoint({0.5f, 0.0f});
    drag->SetName("drag");
    drag->SetVisible(false);
    hand->drag_ = hand->AddChild(std::move(drag), 1);
    return hand;
}

// Lowers the lifted tile, hides the floating copy and takes the cursor away. It has to run before
// tints are set, because dropping the cursor paints its tile as enabled.
void MyCardsBatch::ClearSelection() {
    if (selected_) selected_->onTouchOut();
    selected_ = nullptr;
    drag_->SetVisible(false);
    ClearKeyCursor();
}

void MyCardsBatch::ClearKeyCursor() {
    // Only a choosable tile carries the cursor, and a choosable tile is drawn untinted.
    if (cursor_) cursor_->SetColor(kEnabled);
    cursor_ = nullptr;
}

void MyCardsBatch::Lower(MyCard* card) {
    if (card) card->onTouchOut();
}

void MyCardsBatch::SetMyCard(const PLAYER_DATA& player) {
    ClearSelection();
    // Mode 0 makes every visible tile choosable; setEnableCard and ChooseCardAfterAction narrow
    // that afterwards.
    mode_ = 0;
    enabled_.clear();
    const table_layout::View view = VisibleView(!usualSizes_);
    int i = 0;
    // Sprites are filled from the last suit to the first, and within a suit from the last tile to
    // the first. Entry 0 of a list is its count: a list of 2, a, b puts b into the next sprite and
    // a into the one after it.
    for (int suit = PLAYING_SUIT_COUNT - 1; suit >= 0; --suit) {
        const std::uint8_t* list = player.ShouCard[suit];
        const int count = list[0] < MAX_LIST_CARDS ? list[0] : MAX_LIST_CARDS;
        for (int k = count; k >= 1; --k) {
            const std::uint8_t tile = list[k];
            // Skipped entries do not advance i, so no gap appears in the row.
            if (tile > MAX_CARD_CODE) continue;
            if (i >= kHandSprites) {
                engine::DebugLog("MyCardsBatch: the hand holds more than %d tiles", kHandSprites);
                break;
            }
            MyCard* card = tiles_[i];
            card->SetPosIndex(static_cast<std::uint8_t>(12 - i));
            card->ShowTile(CARDTYPE_HAND_0, tile);
            const table_layout::Point at = table_layout::MyHandTile(i, SizeOf(card), view);
            card->PlaceAt({at.x, at.y});
            card->SetColor(kEnabled);
            ++i;
        }
    }
    for (int k = i; k < kHandSprites; ++k) {
        tiles_[k]->SetVisible(false);
        // Hidden sprites also lose their value, so a check by value cannot take a leftover for a
        // tile in the hand.
        tiles_[k]->SetCardValue(INVALID_CARD);
    }
    // The drawn tile follows the record: shown while a tile is held apart.
    drawn_->SetColor(kEnabled);
    if (player.nMoCard <= MAX_CARD_CODE) {
        drawn_->ShowTile(CARDTYPE_MO_0, player.nMoCard);
    } else {
        drawn_->SetVisible(false);
        drawn_->SetCardValue(INVALID_CARD);
    }
    // Placed for the picture it shows now (a laid-open tile is of another size).
    const table_layout::Point at = table_layout::MyDrawnTile(SizeOf(drawn_), view);
    drawn_->PlaceAt({at.x, at.y});
}

// Changes pictures and places for a new tile look while the values, the selection and the lifted
// state stay. Sizes are read after the new picture is set, because the layout depends on them.
void MyCardsBatch::ApplyTileLook() {
    const table_layout::View view = VisibleView(!usualSizes_);
    for (int i = 0; i < kHandSprites; ++i) {
        MyCard* card = tiles_[i];
        if (card->GetCardValue() <= MAX_CARD_CODE) card->RefreshLook();
        else card->Sprite::SetDisplayFrameName(Card::FrameFor(CARDTYPE_HAND_0, 1, !usualSizes_));
        // Read before the tile is placed and applied again afterwards, so a lifted tile is still
        // lifted in the new look.
        const bool lifted = card->IsLifted();
        const table_layout::Point at = table_layout::MyHandTile(i, SizeOf(card), view);
        card->PlaceAt({at.x, at.y});
        if (lifted) card->onTouchIn();
    }
    if (drawn_->GetCardValue() <= MAX_CARD_CODE) drawn_->RefreshLook();
    else drawn_->Sprite::SetDisplayFrameName(Card::FrameFor(CARDTYPE_MO_0, 0, !usualSizes_));
    const bool lifted = drawn_->IsLifted();
    const table_layout::Point at = table_layout::MyDrawnTile(SizeOf(drawn_), view);
    drawn_->PlaceAt({at.x, at.y});
    if (lifted) drawn_->onTouchIn();
    if (drag_->GetCardValue() <= MAX_CARD_CODE)
        drag_->Sprite::SetDisplayFrameName(Card::FrameFor(CARDTYPE_HAND_0, drag_->GetCardValue(), !usualSizes_));
}

void MyCardsBatch::setMoCard(std::uint8_t tile) {
    // A value above MAX_CARD_CODE means that no tile is held apart.
    if (tile > MAX_CARD_CODE) {
        drawn_->SetVisible(false);
        drawn_->SetCardValue(INVALID_CARD);
        return;
    }
    // Lowers the sprite but leaves selected_ and cursor_ alone; callers clear those first when
    // they may point to the drawn tile.
    drawn_->onTouchOut();
    drawn_->ShowTile(CARDTYPE_MO_0, tile);
}

void MyCardsBatch::MoCardActive(const PLAYER_DATA& player) {
    // Needed although setEnableCard clears the selection too: that method returns early while no
    // missing suit is set, and the pointers would then stay on a tile whose value has changed.
    if (selected_ == drawn_ || cursor_ == drawn_) ClearSelection();
    setMoCard(player.nMoCard);
    setEnableCard();
}

void MyCardsBatch::OutCardActive(const PLAYER_DATA& player) {
    SetMyCard(player);
    // SetMyCard shows the drawn tile if the record still holds one, so it is hidden after that
    // call and not before.
    drawn_->SetVisible(false);
    drawn_->SetCardValue(INVALID_CARD);
}

void MyCardsBatch::setEnableCard() {
    // Without a valid missing suit nothing is restricted, and mode, tints and selection stay as
    // they are.
    if (missingSuit_ > PAI_TONG) return;
    ClearSelection();
    mode_ = 2;
    enabled_.clear();
    bool anyMissing = false;
    // A first pass is needed because the rule depends on the whole hand: while one visible tile of
    // the missing suit is left, only that suit may be chosen. With two such tiles among fourteen,
    // those two stay enabled and twelve are tinted; with none, all fourteen are enabled.
    for (MyCard* card : tiles_) {
        if (card->IsVisible() && CommonFunction::GetCardTypeByContent(card->GetCardValue()) == missingSuit_) {
            anyMissing = true;
        }
    }
    for (MyCard* card : tiles_) {
        if (!card->IsVisible()) continue;
        const bool allowed = !anyMissing || CommonFunction::GetCardTypeByContent(card->GetCardValue()) == missingSuit_;
        card->SetColor(allowed ? kEnabled : kTinted);
        if (allowed) enabled_.push_back(card);
    }
}

void MyCardsBatch::ChooseCardAfterAction(const std::array<std::uint8_t, 4>& candidates) {
    ClearSelection();
    mode_ = 1;
    enabled_.clear();
    for (MyCard* card : tiles_) {
        if (!card->IsVisible()) continue;
        bool candidate = false;
        // INVALID_CARD marks an unused slot and matches nothing. Tiles are compared by value, so
        // each visible copy of a candidate becomes choosable.
        for (std::uint8_t tile : candidates) candidate = candidate || (tile != INVALID_CARD && tile == card->GetCardValue());
        card->SetColor(candidate ? kEnabled : kTinted);
        if (candidate) enabled_.push_back(card);
    }
}

// Picks a tile without the player: the drawn one if it may go, otherwise the last usable one in
// the list, or nullptr if there is none. With five tiles in the hand and none drawn, that is
// sprite 4, whose position index is 8.
MyCard* MyCardsBatch::GetForceOutCard() const {
    std::vector<MyCard*> list;
    // The missing-suit rule binds this pick as well. In the other modes, the choice after an
    // action included, the whole hand is considered.
    if (missingSuit_ <= PAI_TONG && mode_ == 2) {
        list = enabled_;
    } else {
        list.assign(tiles_.begin(), tiles_.end());
    }
    MyCard* last = nullptr;
    for (MyCard* card : list) {
        if (!card->IsVisible() || card->GetCardValue() > MAX_CARD_CODE) continue;
        if (card->GetPosIndex() == kDrawnIndex) return card;
        last = card;
    }
    return last;
}

MyCard* MyCardsBatch::TileAtIndex(std::uint8_t index) const {
    for (MyCard* card : tiles_) {
        if (card->IsVisible() && card->GetPosIndex() == index) return card;
    }
    return nullptr;
}

void MyCardsBatch::SetLIANG() {
    ClearSelection();
    for (MyCard* card : tiles_) {
        // Only the kind of picture changes, the value is kept. Hidden sprites stay hidden and
        // merely lose their tint.
        if (card->IsVisible()) card->ShowTile(CARDTYPE_LIANG_0, card->GetCardValue());
        card->SetColor(kEnabled);
    }
}

void MyCardsBatch::SetHU(std::uint8_t tile) {
    // The drawn tile may be the selected one, so it is released before setMoCard gives it the
    // winning value.
    ClearSelection();
    setMoCard(tile);
}

// ---- Touches.

engine::Rect MyCardsBatch::BoxOf(const MyCard* card) const { return card->BoundingBox(); }

bool MyCardsBatch::AboveTopEdge(const MyCard* card, engine::Vec2 point) const {
    // Only the height counts: a finger far to the left or right is still above the tile. Point and
    // box are both in the batch's own coordinates.
    return point.y > BoxOf(card).MaxY();
}

void MyCardsBatch::touchSelectCard(engine::Vec2 point) {
    const std::vector<MyCard*>* candidates = nullptr;
    std::vector<MyCard*> all(tiles_.begin(), tiles_.end());
    // In modes 1 and 2 a tinted tile is not even tested, so touching it has the same effect as
    // touching empty space.
    candidates = mode_ == 0 ? &all : &enabled_;
    MyCard* picked = nullptr;
    for (MyCard* card : *candidates) {
        if (card->IsVisible() && BoxOf(card).ContainsPoint(point)) {
            picked = card;
            break;
        }
    }
    // A touch that hits no choosable tile leaves an earlier selection lifted.
    if (!picked) return;
    if (cursor_ != picked) ClearKeyCursor();
    if (selected_ && selected_ != picked) Lower(selected_);
    selected_ = picked;
    selected_->onTouched();
    // onTouched can leave the tile down, and then nothing is selected. If it is up, the current
    // question is noted for the check at the end of the gesture.
    if (!selected_->IsLifted()) selected_ = nullptr;
    else liftQuestion_ = target_ ? target_->CurrentQuestion() : 0;
}

bool MyCardsBatch::touchBegan(engine::Touch& touch) {
    gestureQuestion_ = target_ ? target_->CurrentQuestion() : 0;
    touchSelectCard(ConvertTouchToNodeSpace(touch));
    // Accepted even when no tile was hit, so that the finger can slide onto one later.
    return true;
}

void MyCardsBatch::touchMoved(engine::Touch& touch) {
    const engine::Vec2 point = ConvertTouchToNodeSpace(touch);
    if (selected_) {
        // The floating copy changes its picture only when another tile is selected, not on each
        // movement.
        if (drag_->GetCardValue() != selected_->GetCardValue()) {
            drag_->SetCardValue(selected_->GetCardValue());
            drag_->Sprite::SetDisplayFrameName(Card::FrameFor(CARDTYPE_HAND_0, selected_->GetCardValue(), !usualSizes_));
        }
        drag_->SetOpacity(150);
        drag_->SetPosition(point);
        drag_->SetVisible(true);
    } else {
        drag_->SetVisible(false);
    }
    if (selected_ && AboveTopEdge(selected_, point)) return;  // dragging towards the table
    if (selected_ && BoxOf(selected_).ContainsPoint(point)) {
        // Back inside its own box the tile is kept up, so small movements do not drop it.
        selected_->onTouchIn();
        return;
    }
    if (selected_) {
        // The finger left sideways or downwards: this tile goes down, and the search below may
        // lift the neighbour, so sliding along the hand moves the selection with it.
        Lower(selected_);
        selected_ = nullptr;
        drag_->SetVisible(false);
    }
    touchSelectCard(point);
}

void MyCardsBatch::touchEnded(engine::Touch& touch) {
    const engine::Vec2 point = ConvertTouchToNodeSpace(touch);
    drag_->SetVisible(false);
    // Released anywhere but above the tile, the gesture chooses nothing and the tile stays lifted
    // for a later one.
    if (!selected_ || !AboveTopEdge(selected_, point)) return;
    MyCard* chosen = selected_;
    const std::uint32_t now = target_ ? target_->CurrentQuestion() : 0;
    // Both numbers are needed. A tile lifted under question 3 can stay up until a finger lands
    // above it under question 4; the gesture then matches the current question but the lift does
    // not, and the choice is dropped.
    if (now != gestureQuestion_ || now != liftQuestion_) {
        // The table moved on while the finger was down (a timeout, a new
        // turn): the gesture chooses nothing.
        engine::DebugLog("MyCardsBatch: a choice begun under another question is dropped");
        ClearSelection();
        return;
    }
    // Cleared before the call, so if the target refills the hand from inside it, no old selection
    // is found. Without a target the choice simply ends here.
    selected_ = nullptr;
    if (target_) target_->Action_ChooseCard(0, chosen->GetCardValue(), chosen->GetPosIndex());
}

void MyCardsBatch::touchCancelled(engine::Touch&) {
    // A cancelled drag leaves nothing floating; the lifted tile goes down.
    ClearSelection();
}

// ---- Keys.

std::vector<MyCard*> MyCardsBatch::Choosable() const {
    std::vector<MyCard*> list;
    if (mode_ == 0) list.assign(tiles_.begin(), tiles_.end());
    else list = enabled_;
    std::erase_if(list, [](const MyCard* card) { return !card->IsVisible() || card->GetCardValue() > MAX_CARD_CODE; });
    // Sorted from left to right so that a key step moves to the neighbour on screen, whatever the
    // sprite order. The home position is used so that a lift cannot affect the order.
    std::sort(list.begin(), list.end(),
              [](const MyCard* a, const MyCard* b) { return a->HomePosition().x < b->HomePosition().x; });
    return list;
}

void MyCardsBatch::MoveKeyCursor(int step) {
    const std::vector<MyCard*> list = Choosable();
    if (list.empty()) return;
    MyCard* next = nullptr;
    const auto at = std::find(list.begin(), list.end(), cursor_);
    if (at == list.end()) {
        next = list.back();  // the drawn tile stands rightmost
    } else {
        const int count = static_cast<int>(list.size());
        // Wraps at both ends: with 5 tiles, step -1 from index 0 gives (0 - 1 + 5) % 5 = 4, and
        // step 1 from index 4 gives 0. Adding count keeps the sum from going negative, since step
        // % count is greater than -count.
        const int index = (static_cast<int>(at - list.begin()) + step % count + count) % count;
        next = list[static_cast<std::size_t>(index)];
    }
    // A tile lifted by touch or key goes down when the cursor leaves it.
    if (selected_ && selected_ != next) {
        Lower(selected_);
        selected_ = nullptr;
    }
    // Restores the old tile's colour, so it has to run before cursor_ is overwritten.
    ClearKeyCursor();
    cursor_ = next;
    cursor_->SetColor(kKeyCursor);
}

void MyCardsBatch::LiftByKey() {
    // With no cursor yet, the first press takes the rightmost choosable tile and lifts it at once;
    // if nothing is choosable, cursor_ stays null and the method ends.
    if (!cursor_) MoveKeyCursor(1);
    // A tile already lifted keeps its first question number; pressing again does not renew it.
    if (!cursor_ || selected_ == cursor_) return;
    if (selected_) Lower(selected_);
    selected_ = cursor_;
    selected_->onTouchIn();
    liftQuestion_ = target_ ? target_->CurrentQuestion() : 0;
}

void MyCardsBatch::ChooseByKey() {
    if (!cursor_) return;
    const std::uint32_t now = target_ ? target_->CurrentQuestion() : 0;
    // A tile lifted under an earlier question chooses nothing, as a drag does.
    if (selected_ == cursor_ && now != liftQuestion_) {
        engine::DebugLog("MyCardsBatch: a choice begun under another question is dropped");
        ClearSelection();
        return;
    }
    MyCard* chosen = cursor_;
    // Value and index are read before the target is called, because that call may change the
    // sprite.
    const std::uint8_t tile = chosen->GetCardValue();
    const std::uint8_t index = chosen->GetPosIndex();
    ClearKeyCursor();
    selected_ = nullptr;
    if (target_) target_->Action_ChooseCard(0, tile, index);
}
