/*
 * Turns tile codes into sprite pictures and keeps each card's code, type and visibility in step.
 * ShowTile records what is shown so that RefreshLook can rebuild the frame name after the settings
 * change. Hand tiles add a lifted state measured from a stored home position.
 */
#include "Classes/Sprite/Card.h"

#include "Classes/Data/SettingsKeys.h"
#include "engine/settings/SettingsStore.h"

table_layout::TileLook CurrentTileLook() {
    engine::SettingsStore& store = engine::SettingsStore::Shared();
    return {store.GetBool(settings_keys::kClearTiles, false), store.GetBool(settings_keys::kLargeTiles, false)};
}

std::string Card::FrameFor(int type, std::uint8_t tile, bool grows) {
    table_layout::TileLook look = CurrentTileLook();
    // The large picture needs both the player's setting and a card marked to grow.
    look.large = look.large && grows;
    return table_layout::TileFrame(table_layout::CardStyle(type), tile, look);
}

std::unique_ptr<Card> Card::cardWithFrameName(std::string_view frameName) {
    auto card = std::make_unique<Card>();
    // The qualified call bypasses the Card override, which would make the card visible.
    card->Sprite::SetDisplayFrameName(frameName);
    card->SetVisible(false);
    return card;
}

void Card::setDisplayFrameName(std::string_view frameName) {
    Sprite::SetDisplayFrameName(frameName);
    SetVisible(true);
}

void Card::ShowTile(int type, std::uint8_t tile) {
    if (tile > 26) {
        // Code 255 also makes RefreshLook skip this card, so a hidden card gets no new picture.
        cardValue_ = 255;
        SetVisible(false);
        return;
    }
    cardValue_ = tile;
    cardType_ = type;
    setDisplayFrameName(FrameFor(type, tile, grows_));
}

void Card::RefreshLook() {
    if (cardType_ < 0 || cardValue_ > 26) return;
    const bool visible = IsVisible();
    // Going straight to Sprite skips the MyCard override, so a lifted tile stays marked as lifted.
    Sprite::SetDisplayFrameName(FrameFor(cardType_, cardValue_, grows_));
    SetVisible(visible);
}

std::unique_ptr<MyCard> MyCard::MyCardWithFrameName(std::string_view frameName) {
    auto card = std::make_unique<MyCard>();
    card->Sprite::SetDisplayFrameName(frameName);
    return card;
}

void MyCard::setDisplayFrameName(std::string_view frameName) {
    Card::setDisplayFrameName(frameName);
    lifted_ = 0;
}

void MyCard::onTouched() {
    if (lifted_) onTouchOut();
    else onTouchIn();
}

void MyCard::onTouchIn() {
    // Home is taken only while lowered, so a repeated call does not climb: from y 40 it gives 50
    // both times.
    if (!lifted_) home_ = Position();
    SetPosition(home_.x, home_.y + kLift);
    lifted_ = 1;
}

void MyCard::onTouchOut() {
    // A tile that is not lifted stays put, since its stored home may never have been set.
    if (lifted_) SetPosition(home_);
    lifted_ = 0;
}

void MyCard::PlaceAt(engine::Vec2 p) {
    home_ = p;
    lifted_ = 0;
    SetPosition(p);
}

std::unique_ptr<OutCard> OutCard::outCardWithFrameName(std::string_view frameName) {
    auto card = std::make_unique<OutCard>();
    card->Sprite::SetDisplayFrameName(frameName);
    card->SetVisible(false);
    auto halo = engine::Sprite::CreateWithFrameName("timer_bj.png");
    const engine::Size size = card->ContentSize();
    halo->SetPosition(size.width / 2, size.height / 2);
    // The negative order draws the halo behind the card, which owns it; halo_ only points to it.
    card->halo_ = card->AddChild(std::move(halo), -1);
    return card;
}
