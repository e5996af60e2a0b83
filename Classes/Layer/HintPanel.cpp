/*
 * Carries one piece of advice from the request to the screen. Request notes the question serial
 * and a key of the table's state, then starts coach::Weigh on a copy of the records; the scheduled
 * Poll drops the advice once the question has changed, or takes the finished answer and chooses
 * the tile or button to mark. Show redraws the box and the ring from status_, advice_, ringedTile_
 * and markedButton_, so these have to be set before it is called. The worker thread touches none
 * of the panel's fields; they change on the caller's side only.
 */
#include "Classes/Layer/HintPanel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/ActionBatch.h"
#include "Classes/Layer/MenuWidgets.h"
#include "Classes/Layer/MyCardsBatch.h"
#include "Classes/Sprite/Card.h"
#include "engine/assets/Texture.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

namespace {

constexpr float kFontSize = 18.0f;
constexpr float kLineHeight = 26.0f;
constexpr float kPad = 8.0f;
constexpr float kSwitchReadSeconds = 0.25f;
// A frame looks for the answer this long at most: a small share of a frame,
// and enough that a run on the manual clock (frames as fast as they come)
// sees the answer within a few hundred frames.
constexpr auto kFrameWait = std::chrono::milliseconds(2);
constexpr engine::Color3B kGold{255, 224, 120};
constexpr engine::Color3B kCream{255, 244, 220};
constexpr engine::Color3B kWarn{255, 150, 130};
// A seat looks ready after this many discards outside its missing suit, or
// with three melds and a few discards (about four chances in five either way
// in level-3 play).
constexpr int kReadyDiscards = 8;
constexpr int kReadyMeldDiscards = 4;

// A plain picture made in memory: a filled rounded box, or its outline.
std::shared_ptr<engine::Texture> BoxTexture(int width, int height, engine::Color4B fill, engine::Color4B edge,
                                            int border, bool outlineOnly) {
    // Four zero bytes a pixel, fully transparent: what the loop skips stays clear, which cuts the
    // corners and, for an outline, empties the middle.
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width * height * 4), 0);
    const int radius = std::min(width, height) / 5;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Distance outside the rounded corners' arcs.
            const int cx = std::clamp(x, radius, width - 1 - radius);
            // The clamp takes a pixel to the nearest point of the box shrunk by the radius. The 84
            // by 40 button has radius 8: pixel (0, 0) goes to (8, 8), about 11.3 away, and is left
            // out, while (0, 20) goes to (8, 20), exactly 8 away, and is kept.
            const int cy = std::clamp(y, radius, height - 1 - radius);
            const double d = std::hypot(x - cx, y - cy);
            if (d > radius) continue;
            const double inner = std::min({x, y, width - 1 - x, height - 1 - y}) + (radius - d) * 0.0;
            // The first test makes the border along the curved corners, the second along the
            // straight sides, where a border of 2 covers pixels 0 and 1.
            const bool onEdge = d > radius - border || inner < border;
            if (outlineOnly && !onEdge) continue;
            const engine::Color4B c = onEdge ? edge : fill;
            std::uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return std::make_shared<engine::Texture>(width, height, std::move(rgba), "hint-box");
}

// The sign is written for gains too; with Error behind it a mean of 2 reads "+2.0±0.5".
std::string Points(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f", x);
    return text;
}

std::string Error(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "±%.1f", x);
    return text;
}

}  // namespace

// The callbacks hold a raw pointer to the panel rather than the unique_ptr, which is moved out to
// the caller; the button and the schedule that keep them belong to the panel itself.
std::unique_ptr<HintPanel> HintPanel::create(Inputs inputs) {
    auto panel = std::make_unique<HintPanel>();
    HintPanel* self = panel.get();
    panel->in_ = std::move(inputs);

    auto menu = engine::Menu::Create();
    // Each call makes a new sprite with its own text, since the menu item takes ownership of one
    // for each state.
    auto look = [](bool pressed) {
        const engine::Color4B fill = pressed ? engine::Color4B{30, 90, 60, 235} : engine::Color4B{20, 70, 48, 220};
        auto sprite = engine::Sprite::CreateWithTexture(BoxTexture(84, 40, fill, {240, 210, 120, 255}, 2, false));
        auto text = menu_ui::MakeLabel("提示", "Thonburi", 20.0f, kGold);
        text->SetPosition(42, 20);
        sprite->AddChild(std::move(text), 1);
        return sprite;
    };
    auto button = engine::MenuItemSprite::Create(look(false), look(true), nullptr,
                                                 [self](engine::MenuItem*) { self->Request(); });
    button->SetAnchorPoint({0, 0});
    button->SetPosition(panel->in_.buttonAt.x, panel->in_.buttonAt.y);
    button->SetName("hint-button");
    panel->button_ = menu->AddItem(std::move(button));
    panel->AddChild(std::move(menu), 2);

    auto box = std::make_unique<engine::Node>();
    box->SetVisible(false);
    panel->box_ = panel->AddChild(std::move(box), 1);

    auto ring = engine::Sprite::CreateWithTexture(BoxTexture(64, 88, {0, 0, 0, 0}, {90, 255, 140, 255}, 5, true));
    ring->SetName("hint-ring");
    ring->SetVisible(false);
    panel->ring_ = panel->AddChild(std::move(ring), 3);

    // Has to come after the button, the box and the ring exist: it sets the button's visibility
    // and can reach Show through Drop.
    panel->ReadSwitch();
    panel->Schedule("hint_poll", [self](float dt) {
        self->sinceRead_ += dt;
        // The setting is looked up about four times a second, while Poll runs on each call.
        if (self->sinceRead_ >= kSwitchReadSeconds) self->ReadSwitch();
        self->Poll();
    });
    return panel;
}

HintPanel::~HintPanel() {
    // A weighing still running holds only its own copy of the records: wait
    // for it rather than leave a thread behind.
    if (pending_.valid()) pending_.wait();
    // No valid() test is needed here: Request moves in only valid futures, and Poll only asks them
    // whether they are ready.
    for (auto& old : abandoned_) old.wait();
}

void HintPanel::ReadSwitch() {
    switchOn_ = engine::SettingsStore::Shared().GetBool(settings_keys::kCoachHint, settings_keys::kCoachHintDefault);
    sinceRead_ = 0;
    button_->SetVisible(switchOn_);
    // Turning the switch off takes the advice away together with the button.
    if (!switchOn_ && status_ != Status::Hidden) Drop();
}

// Folds the state that identifies a decision into one number. Multiplying before each addition
// makes the order count: 1 then 2 gives 133, 2 then 1 gives 263. Overflow merely wraps, as the
// type is unsigned. The records must be there; Request tests for them before the first call.
std::uint64_t HintPanel::PositionKey() const {
    const CGameLogical& logic = *in_.logic;
    std::uint64_t key = static_cast<std::uint64_t>(logic.sysPhase);
    key = key * 131 + logic.m_nCurrentChair;
    key = key * 131 + logic.m_nCountAllot;
    key = key * 131 + logic.m_OutCard.nCard;
    key = key * 131 + logic.m_OutCard.nChair;
    key = key * 131 + logic.GetStandCard()[0].nStandCount;
    key = key * 131 + (in_.step ? static_cast<std::uint64_t>(in_.step()) : 0);
    return key;
}

bool HintPanel::Request() {
    if (!switchOn_ || !in_.logic) return false;
    // Seat 0 is the human throughout this panel.
    if (coach::QuestionOf(*in_.logic, 0) == coach::Question::None) {
        engine::DebugLog("hint: no decision to weigh now");
        return false;
    }
    const std::uint32_t question = in_.question ? in_.question() : 0;
    const std::uint64_t key = PositionKey();
    // The same question asked again: the advice stands (or is on its way).
    if (status_ != Status::Hidden && question == askedQuestion_ && key == askedKey_) return true;
    Drop();
    // A future from std::async blocks in its destructor and when another is assigned over it,
    // until its task ends. Setting the old one aside keeps this press from stalling the table.
    if (pending_.valid()) abandoned_.push_back(std::move(pending_));
    askedQuestion_ = question;
    askedKey_ = key;
    askedStep_ = in_.step ? in_.step() : 0;
    // Counted here, past the early returns, so pressing again for the same question does not raise
    // the count.
    ++used_;
    status_ = Status::Working;
    // The worker owns a copy of the records; the table goes on meanwhile.
    auto records = std::make_shared<CGameLogical>(*in_.logic);
    // launch::async forces a real thread; a deferred task would never report ready to the timed
    // wait in Poll. The lambda shares ownership of the copy, which therefore outlives this
    // function.
    pending_ = std::async(std::launch::async, [records] { return coach::Weigh(*records, 0, 0); });
    Show();
    return true;
}

// Clears what is shown but leaves pending_ alone: a weighing under way runs on, Poll ignores it
// while the state is Hidden, and the next Request sets it aside.
void HintPanel::Drop() {
    status_ = Status::Hidden;
    advice_ = {};
    ringedTile_ = INVALID_CARD;
    markedButton_ = -1;
    Show();
}

void HintPanel::Poll() {
    // Finished weighings are cleared out before the Hidden test, so the list shrinks even while no
    // advice is up. The zero wait only asks, and destroying a ready future does not block.
    abandoned_.erase(std::remove_if(abandoned_.begin(), abandoned_.end(),
                                    [](const std::future<coach::Weighing>& f) {
                                        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                                    }),
                     abandoned_.end());
    if (status_ == Status::Hidden) return;
    const std::uint32_t question = in_.question ? in_.question() : 0;
    // Tested before the answer is taken, so one that arrives after the question has changed is not
    // shown for the new one.
    if (question != askedQuestion_ || PositionKey() != askedKey_ ||
        coach::QuestionOf(*in_.logic, 0) == coach::Question::None) {
        Drop();
        return;
    }
    if (status_ == Status::Working && pending_.valid() &&
        pending_.wait_for(kFrameWait) == std::future_status::ready) {
        // get() leaves pending_ invalid, so neither the destructor nor the next Request finds a
        // weighing to wait for or set aside.
        advice_ = pending_.get();
        status_ = Status::Shown;
        if (in_.kongPick && in_.kongPick()) {
            // The human can only name a kong now, so the highest mean among the kongs replaces the
            // overall best. On a tie the earlier option stays; without a kong among the options
            // the coach's own best stands. Writing it into advice_.best keeps the texts, the ring
            // and Describe in agreement.
            int best = -1;
            for (size_t i = 0; i < advice_.options.size(); ++i) {
                const std::uint8_t command = advice_.options[i].choice.command;
                if (command != CLIENT_ANGANG && command != CLIENT_MINGGANG_M) continue;
                if (best < 0 || advice_.options[i].mean > advice_.options[static_cast<size_t>(best)].mean)
                    best = static_cast<int>(i);
            }
            if (best >= 0) advice_.best = best;
        }
        ringedTile_ = INVALID_CARD;
        markedButton_ = -1;
        if (advice_.best >= 0) {
            const coach::Choice& best = advice_.options[static_cast<size_t>(advice_.best)].choice;
            const bool barUp = in_.bar && in_.bar->IsVisibleOnScreen();
            // True only when the bar is up and the button itself is visible; without a bar it is
            // false.
            auto shown = [&](ActionBatch::Button b) {
                const engine::MenuItemSprite* item = in_.bar ? in_.bar->GetButton(b) : nullptr;
                return barUp && item && item->IsVisible();
            };
            switch (best.command) {
            case CLIENT_OUTCARD: ringedTile_ = best.tile; break;
            case CLIENT_DINGQUE:
                // For this command the choice's tile field holds a suit number, not a tile code.
                markedButton_ = best.tile == 0 ? ActionBatch::kWan : best.tile == 1 ? ActionBatch::kTiao : ActionBatch::kTong;
                break;
            case CLIENT_HU: markedButton_ = ActionBatch::kWin; break;
            case CLIENT_PENG: markedButton_ = ActionBatch::kPung; break;
            case CLIENT_MINGGANG_C: markedButton_ = ActionBatch::kKong; break;
            case CLIENT_CANCEL: markedButton_ = ActionBatch::kPass; break;
            case CLIENT_ANGANG:
            case CLIENT_MINGGANG_M:
                // On the bar the kong button; at the kong pick the tile itself.
                if (shown(ActionBatch::kKong)) markedButton_ = ActionBatch::kKong;
                else ringedTile_ = best.tile;
                break;
            default: break;
            }
            // Nothing to ring on the bar while it is down (a discard after a
            // draw that offered a kong: the pass button stands for it).
            if (markedButton_ >= 0 && !shown(static_cast<ActionBatch::Button>(markedButton_))) markedButton_ = -1;
            // A discard advised while the pass button is up means passing first. Show prefers a
            // marked button to a ringed tile, so the mark goes over pass while ringedTile_ still
            // names the discard.
            if (ringedTile_ != INVALID_CARD && best.command == CLIENT_OUTCARD && shown(ActionBatch::kPass))
                markedButton_ = ActionBatch::kPass;
        }
        Show();
    }
}

std::string HintPanel::OptionText(const coach::Weighing& w, int option) {
    const coach::Option& o = w.options[static_cast<size_t>(option)];
    std::string text = coach::ChoiceLabel(o.choice);
    // Below 0 the hand is complete, at 0 it is ready and its waits are listed, above 0 the number
    // of steps still missing is given. A complete hand gets no count of improving tiles.
    if (o.shape.shanten < 0) {
        text += "  和牌";
    } else if (o.shape.shanten == 0) {
        text += "  听";
        for (const coach::HandShape::Wait& wait : o.shape.waits)
            text += " " + coach::TileLabel(wait.tile) + "×" + std::to_string(wait.live);
    } else {
        text += "  向听 " + std::to_string(o.shape.shanten);
    }
    if (o.shape.shanten >= 0) text += "  进张 " + std::to_string(o.shape.improving);
    text += "  " + Points(o.mean) + Error(o.error);
    if (option != w.best && w.best >= 0) {
        // The lead is held against the uncertainty of the difference itself, not against the two
        // options' own errors: a lead of 0.4 with an error of 0.6 earns the remark, a lead of 0.9
        // does not.
        const double lead = w.Difference(w.best, option);
        if (lead <= w.DifferenceError(w.best, option)) text += "  差不多";
    }
    return text;
}

std::vector<std::string> HintPanel::DangerNotes(const CGameLogical& logic, const std::array<std::string, GAME_PLAYER>& names,
                                                const coach::Choice& choice) {
    std::vector<std::string> notes;
    // Starts at 1 to leave out the human; seats that have already won are passed over as well.
    for (std::uint8_t s = 1; s < GAME_PLAYER; ++s) {
        if (logic.m_bHu[s]) continue;
        const DING_QUE& dq = const_cast<CGameLogical&>(logic).GetDingQue()[s];
        // INVALID_CARD stands for no missing suit: the rule is off or the seat has not chosen yet.
        const std::uint8_t missing = logic.m_bDingQue && dq.bDone ? dq.nQueType : INVALID_CARD;
        const std::uint8_t* thrown = logic.GetTableCards(s);
        const int count = logic.GetNumTableCards(s);
        int outside = 0;
        // Tile codes run in nines by suit, so code / 9 is the suit: 20 / 9 gives 2. Throwing the
        // missing suit says little about readiness, so those discards do not count.
        for (int i = 0; i < count; ++i) outside += thrown[i] / 9 != missing;
        const int melds = logic.GetStandCard()[s].nStandCount;
        // Eight outside discards are enough by themselves, and so are four with three melds; seven
        // with two melds, or three with three melds, give no note.
        if (outside < kReadyDiscards && !(melds >= 3 && outside >= kReadyMeldDiscards)) continue;
        std::string note = names[s] + " 像是听牌";
        // Only a discard gets a verdict on its tile; for other commands the note ends after saying
        // that the seat looks ready.
        if (choice.command == CLIENT_OUTCARD && choice.tile <= MAX_CARD_CODE) {
            const std::uint8_t t = choice.tile;
            const bool discarded = std::find(thrown, thrown + count, t) != thrown + count;
            const bool ofMissing = t / 9 == missing;
            // The seat's own discards are looked at first, so a tile that is also of its missing
            // suit gets the first wording.
            note += "：" + coach::TileLabel(t) + (discarded ? " 安全（他打过）" : ofMissing ? " 安全（他缺这门）" : " 有危险");
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

// Read back from the labels, so this is what was last drawn, notes included.
std::vector<std::string> HintPanel::Texts() const {
    std::vector<std::string> out;
    for (const engine::Label* line : lines_) out.push_back(line->String());
    return out;
}

void HintPanel::Show() {
    box_->RemoveAllChildren();
    // The labels have just gone with the box's children; their pointers must not outlive them.
    lines_.clear();
    // Hidden first and shown again only if a target turns up at the end, so no ring stays behind
    // from earlier advice.
    ring_->SetVisible(false);
    if (status_ == Status::Hidden) {
        box_->SetVisible(false);
        return;
    }
    struct Line {
        std::string text;
        engine::Color3B color;
    };
    std::vector<Line> lines;
    if (status_ == Status::Working) {
        lines.push_back({"提示 …", kGold});
    } else if (advice_.best < 0) {
        lines.push_back({"提示：没有可比的选择", kGold});
    } else {
        const coach::Option& best = advice_.options[static_cast<size_t>(advice_.best)];
        lines.push_back({"提示：" + coach::ChoiceLabel(best.choice) + "（期望得分，" + std::to_string(advice_.deals) + " 局推演）", kGold});
        std::vector<int> order(advice_.options.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        // Sorts indexes, since advice_.best and OptionText refer to positions in options. The best
        // goes first even when its mean is not the highest, as can happen at the kong pick: means
        // 1.5, 3.0 and 2.0 with best 0 give the order 0, 1, 2. Equal means keep the coach's order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            if (a == advice_.best || b == advice_.best) return a == advice_.best && b != advice_.best;
            return advice_.options[static_cast<size_t>(a)].mean > advice_.options[static_cast<size_t>(b)].mean;
        });
        for (int i = 0; i < std::min<int>(kMaxShown, static_cast<int>(order.size())); ++i)
            lines.push_back({OptionText(advice_, order[static_cast<size_t>(i)]), kCream});
        for (std::string& note : DangerNotes(*in_.logic, in_.names, best.choice)) lines.push_back({std::move(note), kWarn});
    }
    // The box: at the upper left of the cloth, clear of the left seat's
    // face and the button.
    const float left = in_.boxAt.x;
    const float top = in_.boxAt.y;
    float width = 0;
    std::vector<engine::Label*> made;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto label = menu_ui::MakeLabel(lines[i].text, "Thonburi", kFontSize, lines[i].color);
        label->SetAnchorPoint({0, 1});
        // Labels hang from their upper left corner and y grows upwards, so each line sits 26 units
        // lower: the first at top - 8, the second at top - 34.
        label->SetPosition(left + kPad, top - kPad - kLineHeight * static_cast<float>(i));
        label->SetName(i == 0 ? "hint-title" : "hint-line");
        width = std::max(width, label->ContentSize().width);
        made.push_back(box_->AddChild(std::move(label), 1));
    }
    const float height = kLineHeight * static_cast<float>(lines.size()) + 2 * kPad;
    // Made after the labels because its width comes from the widest of them; order 0 still puts it
    // behind their 1. Three lines give a height of 3 * 26 + 16 = 94.
    auto background = std::make_unique<engine::ColorLayer>(engine::Color4B{0, 0, 0, 170},
                                                           engine::Size{width + 2 * kPad, height});
    background->SetPosition(left, top - height);
    box_->AddChild(std::move(background), 0);
    lines_ = made;
    box_->SetVisible(true);

    // The ring over the coach's tile, or the mark over its button.
    const engine::Node* target = nullptr;
    if (markedButton_ >= 0 && in_.bar) {
        target = in_.bar->GetButton(static_cast<ActionBatch::Button>(markedButton_));
    } else if (ringedTile_ != INVALID_CARD && in_.hand) {
        // The drawn tile is tried first, so when the hand holds the same tile too, the drawn one
        // is ringed. The loop stops at the first match and does not run at all if the drawn tile
        // matched.
        const MyCard* drawn = in_.hand->DrawnTile();
        if (drawn && drawn->IsVisible() && drawn->GetCardValue() == ringedTile_) target = drawn;
        for (int i = 0; !target && i < MyCardsBatch::kHandSprites; ++i) {
            const MyCard* card = in_.hand->Tile(i);
            if (card && card->IsVisible() && card->GetCardValue() == ringedTile_) target = card;
        }
    }
    if (target) {
        const engine::Size size = target->ContentSize();
        // The target sits under other nodes with transforms of their own, so its box is taken in
        // world coordinates.
        const engine::Rect box = target->NodeToWorldTransform().ApplyRect({0, 0, size.width, size.height});
        const engine::Size ringSize = ring_->ContentSize();
        // Stretches the ring to 4 units beyond the target on each side: a box 80 wide gives (80 +
        // 8) / 64 = 1.375.
        ring_->SetScale((box.size.width + 8) / ringSize.width, (box.size.height + 8) / ringSize.height);
        ring_->SetPosition(box.origin.x + 0.5f * box.size.width, box.origin.y + 0.5f * box.size.height);
        ring_->SetVisible(true);
    }
}

// A missing tile or button is written as null, while "coach" and "options" appear only when
// finished advice with a best option is up.
nlohmann::json HintPanel::Describe() const {
    nlohmann::json out;
    out["state"] = status_ == Status::Hidden ? "hidden" : status_ == Status::Working ? "working" : "shown";
    out["hints_used"] = used_;
    out["switch"] = switchOn_;
    out["texts"] = Texts();
    out["ringed_tile"] = ringedTile_ <= MAX_CARD_CODE ? nlohmann::json(coach::TileLabel(ringedTile_)) : nlohmann::json();
    // markedButton_ indexes this table directly, so its order has to follow the values of
    // ActionBatch::Button.
    static const char* const kButtons[] = {"pass", "pung", "kong", "win", "wan", "tiao", "tong"};
    out["marked_button"] = markedButton_ >= 0 ? nlohmann::json(kButtons[markedButton_]) : nlohmann::json();
    out["step"] = askedStep_;
    if (status_ == Status::Shown && advice_.best >= 0) {
        out["coach"] = coach::ChoiceName(advice_.options[static_cast<size_t>(advice_.best)].choice);
        nlohmann::json options = nlohmann::json::array();
        for (const coach::Option& o : advice_.options)
            options.push_back({{"choice", coach::ChoiceName(o.choice)}, {"mean", o.mean}, {"error", o.error}});
        out["options"] = options;
    }
    return out;
}
