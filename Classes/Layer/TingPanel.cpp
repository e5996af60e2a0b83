/*
 * Lists the tiles that would complete seat 0's hand, each with the number left and its fan. A
 * scheduled callback calls Update, which packs the state the list depends on into a byte key and
 * stops if nothing has changed. Otherwise it computes the waits and Rebuild makes all children
 * anew, using TileBoxes and FreePlace to find a spot that covers no tile. The game state is only
 * read here.
 */
#include "Classes/Layer/TingPanel.h"

#include <algorithm>
#include <cmath>

#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/MenuWidgets.h"
#include "Classes/Layer/MyCardsBatch.h"
#include "Classes/Sprite/Card.h"
#include "engine/scene/Director.h"
#include "engine/settings/SettingsStore.h"

namespace {

constexpr int kDiscardStyle = 12;  // the picture style of the human's discards
constexpr float kFontSize = 18.0f;
constexpr float kGap = 6.0f;
// A fixed width reserved for the two texts beside each tile; the labels themselves are not
// measured.
constexpr float kTextWidth = 40.0f;
constexpr float kSwitchReadSeconds = 0.25f;

}  // namespace

// The panel keeps the pointers without owning them, so they must stay valid as long as its
// schedule runs. bar, leftOf and table may be null; without logic or hand Update does nothing.
std::unique_ptr<TingPanel> TingPanel::create(const CGameLogical* logic, const MyCardsBatch* hand,
                                             const engine::Node* bar, const engine::Node* leftOf,
                                             const engine::Node* table) {
    auto panel = std::make_unique<TingPanel>();
    panel->table_ = table;
    panel->logic_ = logic;
    panel->hand_ = hand;
    panel->bar_ = bar;
    panel->leftOf_ = leftOf;
    panel->SetVisible(false);
    // The callback needs a plain pointer, since panel is moved out on return. The object itself
    // stays where it is, so self remains valid.
    TingPanel* self = panel.get();
    // The switch lives in the settings store: read a few times a second, not every frame.
    panel->Schedule("ting_refresh", [self](float dt) {
        self->sinceRead_ += dt;
        if (self->sinceRead_ >= kSwitchReadSeconds) self->ReadSwitch();
        self->Update();
    });
    return panel;
}

std::string TingPanel::CountText(const wait_counts::Wait& wait) { return "剩" + std::to_string(wait.unseen); }

std::string TingPanel::FanText(const wait_counts::Wait& wait) { return std::to_string(wait.fan) + "番"; }

// Restarts the interval too, so a direct Refresh puts off the next timed read.
void TingPanel::ReadSwitch() {
    switchOn_ = engine::SettingsStore::Shared().GetBool(settings_keys::kTingHint, true);
    sinceRead_ = 0;
}

// Takes up a changed switch at once instead of at the next timed read.
void TingPanel::Refresh() {
    ReadSwitch();
    Update();
}

void TingPanel::Update() {
    if (!logic_ || !hand_) return;
    // Nothing to wait for once the hand is over or the human has won.
    const bool playing = logic_->sysPhase != PhaseSetOver && logic_->sysPhase != PhaseNone && !logic_->m_bHu[0];
    // The list also goes away while the action bar is on screen.
    const bool on = switchOn_ && playing && !(bar_ && bar_->IsVisibleOnScreen());
    std::uint8_t lifted = INVALID_CARD;
    const MyCard* selected = hand_->Selected();
    if (selected && selected->IsLifted() && selected->IsVisible()) lifted = selected->GetCardValue();

    // Everything the list depends on: seat 0's hand, every meld, discard,
    // win and the tile on offer, the rules, the lifted tile and the switch.
    std::vector<std::uint8_t> key{static_cast<std::uint8_t>(on), lifted, logic_->m_OutCard.nCard,
                                  logic_->m_nMinFan, static_cast<std::uint8_t>(logic_->m_bDingQue),
                                  logic_->GetDingQue()[0].nQueType};
    if (on) {
        const PLAYER_DATA& own = logic_->GetPlayerData()[0];
        key.push_back(own.nMoCard);
        for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
            // Entry 0 of a suit's row is its tile count, and the tiles follow. A count of 3 copies
            // 4 bytes, the count included, which keeps lists of different lengths apart in the
            // key. The cap limits the copy to CARD_LIST_SIZE entries.
            const int n = std::min<int>(own.ShouCard[suit][0], CARD_LIST_SIZE - 1);
            key.insert(key.end(), own.ShouCard[suit], own.ShouCard[suit] + n + 1);
        }
        // Every draw changes the tiles the panel must keep clear of.
        key.push_back(static_cast<std::uint8_t>(logic_->m_nCountAllot));
        key.push_back(logic_->m_nCurrentChair);
        for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) {
            key.push_back(logic_->GetPlayerData()[s].nMoCard);
            const STAND_CARD& stand = logic_->GetStandCard()[s];
            key.push_back(logic_->m_bHu[s]);
            key.push_back(logic_->m_bHu[s] ? logic_->GetPlayerData()[s].nMoCard : INVALID_CARD);
            key.push_back(stand.nStandCount);
            for (int m = 0; m < std::min<int>(stand.nStandCount, MAX_STAND); ++m) {
                key.push_back(stand.nStandType[m]);
                key.push_back(stand.nStandCard[m]);
            }
            key.push_back(logic_->GetNumTableCards(s));
        }
    }
    // Runs every frame, so the wait search and the rebuild are skipped while the key is the same.
    // Whatever else comes to influence the list must be added to the key, or the panel will go on
    // showing the old state.
    if (key == key_) return;
    key_ = std::move(key);

    std::vector<wait_counts::Wait> waits;
    preview_ = false;
    if (on) {
        const PLAYER_DATA& own = logic_->GetPlayerData()[0];
        // Without a drawn tile the hand is examined as it stands. With one, the waits are those
        // left after discarding the lifted tile; if none is lifted the list stays empty and
        // Rebuild hides the panel.
        if (own.nMoCard == INVALID_CARD) {
            waits = wait_counts::WaitsOf(*logic_, 0);
        } else if (lifted != INVALID_CARD) {
            waits = wait_counts::WaitsOf(*logic_, 0, lifted);
            preview_ = true;
        }
    }
    shown_ = std::move(waits);
    Rebuild();
}

void TingPanel::Rebuild() {
    // tiles_, counts_ and fans_ point at these children, so they are cleared together with them.
    RemoveAllChildren();
    tiles_.clear();
    counts_.clear();
    fans_.clear();
    if (shown_.empty()) {
        preview_ = false;
        area_ = {};
        SetVisible(false);
        return;
    }

    // Above the hand: from the left edge of its leftmost tile, clear of a lifted tile.
    float left = 1e9f, top = 0;
    for (int i = 0; i < MyCardsBatch::kHandSprites; ++i) {
        const MyCard* card = hand_->Tile(i);
        if (!card || !card->IsVisible()) continue;
        const engine::Size size = card->ContentSize();
        // Uses the home position, not the current one, so lifting a tile does not shift the panel.
        // Half the size is taken off because the position is the tile's centre.
        left = std::min(left, card->HomePosition().x - 0.5f * size.width);
        top = std::max(top, card->HomePosition().y + 0.5f * size.height);
    }
    // No visible tile was found and left still has its huge starting value.
    if (left > 1e8f) left = 0;
    if (leftOf_) {
        const engine::Size size = leftOf_->ContentSize();
        const engine::Rect box = leftOf_->NodeToWorldTransform().ApplyRect({0, 0, size.width, size.height});
        // Can only push the panel to the right, past the edge of leftOf_.
        left = std::max(left, box.MaxX() + kGap);
    }
    const float y0 = top + MyCard::kLift + kGap;

    auto caption = menu_ui::MakeLabel(preview_ ? "打出后听" : "听", "Thonburi", kFontSize);
    caption->SetAnchorPoint({0, 0.5f});
    // Leaves fixed room for the caption: the first tile starts 28 units right of left, or 78 in
    // the preview.
    const float captionWidth = preview_ ? 72.0f : 22.0f;

    float x = left + kGap + captionWidth;
    float height = 0;
    std::vector<std::unique_ptr<engine::Node>> parts;
    for (const wait_counts::Wait& wait : shown_) {
        auto tile = Card::cardWithFrameName("");
        tile->ShowTile(kDiscardStyle, wait.tile);
        tile->SetScale(kTileScale);
        tile->SetAnchorPoint({0, 0});
        // ContentSize does not include the scale, so it is applied by hand.
        const engine::Size size{tile->ContentSize().width * kTileScale, tile->ContentSize().height * kTileScale};
        height = std::max(height, size.height);
        tile->SetPosition(x, y0 + kGap);
        // A wait with no tile left is still listed, but tile and texts take the kDead colour.
        const bool dead = wait.unseen == 0;
        if (dead) tile->SetColor(kDead);
        // The plain pointer is stored before the move; parts owns the node until it becomes a
        // child further down.
        tiles_.push_back(tile.get());
        parts.push_back(std::move(tile));
        const engine::Color3B textColor = dead ? kDead : engine::Color3B{255, 230, 120};
        auto count = menu_ui::MakeLabel(CountText(wait), "Thonburi", kFontSize, textColor);
        count->SetAnchorPoint({0, 0});
        counts_.push_back(count.get());
        auto fan = menu_ui::MakeLabel(FanText(wait), "Thonburi", kFontSize, dead ? kDead : engine::kWhite);
        fan->SetAnchorPoint({0, 1});
        fans_.push_back(fan.get());
        parts.push_back(std::move(count));
        parts.push_back(std::move(fan));
        // A tile 30 units wide moves x on by 30 + 2 + 40 + 6 = 78.
        x += size.width + 2 + kTextWidth + kGap;
    }
    const float h = height + 2 * kGap;
    // A second pass, because the middle line depends on the tallest tile. The count is anchored at
    // its bottom and the fan at its top, so they sit just above and just below that line.
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const engine::Rect box = tiles_[i]->BoundingBox();
        counts_[i]->SetPosition(box.MaxX() + 2, y0 + 0.5f * h + 1);
        fans_[i]->SetPosition(box.MaxX() + 2, y0 + 0.5f * h - 1);
    }
    // Where it hides no tile: above the hand if that is free, else the free
    // place nearest to it. Built at (left, y0), moved there as a whole.
    const float width = x - left;
    // The new tiles are not children yet and the old ones are removed, so TileBoxes cannot take
    // the panel's own tiles for obstacles. Keep the AddChild calls after this line.
    const engine::Vec2 place = FreePlace({left, y0}, {width, h}, TileBoxes(), left);
    const float dx = place.x - left, dy = place.y - y0;
    auto background = std::make_unique<engine::ColorLayer>(engine::Color4B{0, 0, 0, 150}, engine::Size{width, h});
    background->SetPosition(place.x, place.y);
    area_ = engine::Rect(place.x, place.y, width, h);
    AddChild(std::move(background), 0);
    caption->SetPosition(left + kGap + dx, y0 + 0.5f * h + dy);
    AddChild(std::move(caption), 1);
    for (auto& part : parts) {
        part->SetPosition(part->Position().x + dx, part->Position().y + dy);
        AddChild(std::move(part), 1);
    }
    SetVisible(true);
}

// Collects the world boxes of the visible tiles. Hand tiles and the drawn tile get extra height at
// the top, so the panel stays clear of them when they are lifted. A box that appears twice does no
// harm in FreePlace.
std::vector<engine::Rect> TingPanel::TileBoxes() const {
    std::vector<engine::Rect> boxes;
    auto add = [&boxes](const engine::Node* node, float rise) {
        if (!node || !node->IsVisibleOnScreen()) return;
        const engine::Size size = node->ContentSize();
        engine::Rect box = node->NodeToWorldTransform().ApplyRect({0, 0, size.width, size.height});
        box.size.height += rise;
        boxes.push_back(box);
    };
    for (int i = 0; i < MyCardsBatch::kHandSprites; ++i) add(hand_->Tile(i), MyCard::kLift);
    add(hand_->DrawnTile(), MyCard::kLift);
    if (table_) {
        std::vector<const engine::Node*> open{table_};
        while (!open.empty()) {
            const engine::Node* node = open.back();
            open.pop_back();
            // A hidden node takes its whole subtree out of the search.
            if (!node->IsVisible()) continue;
            if (dynamic_cast<const Card*>(node)) add(node, 0);
            for (const engine::Node* child : node->Children()) open.push_back(child);
        }
    }
    return boxes;
}

// Returns the lower left corner of the nearest place, by the cost below, where a panel of this
// size overlaps no tile, stays inside the window and does not start left of minX.
engine::Vec2 TingPanel::FreePlace(engine::Vec2 wanted, engine::Size size, const std::vector<engine::Rect>& tiles,
                                  float minX) {
    const engine::Size window = engine::Director::Instance().VisibleSize();
    // If the panel does not fit between minX and the right edge there are no candidates, and
    // wanted is returned.
    const float maxX = window.width - size.width, maxY = window.height - size.height;
    auto free = [&](float x, float y) {
        const engine::Rect box(x, y, size.width, size.height);
        for (const engine::Rect& tile : tiles) {
            // Touching edges do not hide anything.
            if (box.MinX() < tile.MaxX() && tile.MinX() < box.MaxX() && box.MinY() < tile.MaxY() &&
                tile.MinY() < box.MaxY())
                return false;
        }
        return true;
    };
    // The places worth trying: the wanted one, and each place where the
    // panel's edge meets a tile's edge, in both directions.
    std::vector<float> xs{wanted.x}, ys{wanted.y};
    for (const engine::Rect& tile : tiles) {
        // For a tile from x 100 to 140 and a panel 60 wide, this adds 146 to its right and 34 to
        // its left.
        xs.push_back(tile.MaxX() + kGap);
        xs.push_back(tile.MinX() - kGap - size.width);
        ys.push_back(tile.MaxY() + kGap);
        ys.push_back(tile.MinY() - kGap - size.height);
    }
    // Tiles in rows share their edges: each place once.
    for (std::vector<float>* list : {&xs, &ys}) {
        // Rounding merges edges that differ by a fraction. The sort must come before unique, which
        // only drops neighbouring duplicates.
        for (float& v : *list) v = std::round(v);
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    struct Candidate {
        float cost, x, y;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(xs.size() * ys.size());
    for (float x : xs) {
        if (x < minX || x > maxX) continue;
        for (float y : ys) {
            if (y < 0 || y > maxY) continue;
            // Upwards and sideways cost alike; downwards, over the hand, never wins.
            const float cost = std::abs(x - wanted.x) + std::abs(y - wanted.y) + (y < wanted.y ? 1000.0f : 0.0f);
            candidates.push_back({cost, x, y});
        }
    }
    // Equal costs are settled by the lower y, then the smaller x. std::sort does not keep the
    // order of equals, so this makes the choice the same each time.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.cost != b.cost ? a.cost < b.cost : (a.y != b.y ? a.y < b.y : a.x < b.x);
    });
    // The list is sorted by cost, so the first free place is the cheapest and the overlap test can
    // stop there.
    for (const Candidate& c : candidates) {
        if (free(c.x, c.y)) return {c.x, c.y};
    }
    return wanted;  // no free place at all: where it always was
}
