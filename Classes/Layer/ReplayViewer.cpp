/*
 * Plays a recorded hand back step by step, with buttons, keys and frame time all ending in the
 * same few moves. Build creates the drawing parts and controls once; Open then hands over a
 * record, and the replay object it creates is what marks the viewer as open. A move sets the
 * replay to a step, and Redraw paints the table, the bottom hand, the scores and the caption from
 * the resulting state. The marks differ: they accumulate, so moves that can go backwards replace
 * the whole mark layer before redrawing. Close undoes Open and leaves the child nodes ready for
 * another record.
 */
#include "Classes/Layer/ReplayViewer.h"

#include <algorithm>
#include <vector>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Layer/DeskCardsBatch.h"
#include "Classes/Layer/MarkBatch.h"
#include "Classes/Layer/ReviewPanel.h"
#include "Classes/TableLayout/TableLayout.h"
#include "Classes/Layer/TouchBands.h"
#include "engine/base/Log.h"

using engine::Director;

namespace {

constexpr engine::Color3B kGold{255, 240, 0};
constexpr engine::Color3B kCream{255, 244, 214};
constexpr std::uint8_t kSpeedOff = 130;  // the opacity of the speeds not chosen
// Position k here is also position k in speeds_, which is how UpdateControls finds the button to
// highlight. SetSpeed accepts the same three values by its own test, so a new speed has to be
// added there too.
constexpr int kSpeeds[3] = {1, 2, 4};

// Codes run nine to a suit: 22 gives rank index 22 % 9 = 4 and suit index 22 / 9 = 2, hence "五筒".
// The range test has to come first, because a code of 27 or more would index past kSuits.
std::string TileName(std::uint8_t tile) {
    static const char* const kRanks[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static const char* const kSuits[3] = {"万", "条", "筒"};
    if (tile > MAX_CARD_CODE) return "?";
    return std::string(kRanks[tile % 9]) + kSuits[tile / 9];
}

const char* SuitName(std::uint8_t suit) { return suit == 0 ? "万" : suit == 1 ? "条" : suit == 2 ? "筒" : "?"; }

}  // namespace

// The constructor leaves the child pointers null and Build fills them, so a viewer has to come
// from here before Open may use it.
std::unique_ptr<ReplayViewer> ReplayViewer::create() {
    auto viewer = std::make_unique<ReplayViewer>();
    viewer->Build();
    return viewer;
}

ReplayViewer::ReplayViewer() : menu_ui::ModalLayer({0, 0, 0, 255}, touch_bands::kReplay) {}

// The frame hook captures this, so a viewer destroyed while still open must take it back or the
// next frame would call into a dead object.
ReplayViewer::~ReplayViewer() {
    if (hook_) Director::Instance().RemoveFrameHook(hook_);
}

// Runs once, before any record exists, so nothing here may read replay_. The mark layer is not
// created here, since it depends on the hand; Open makes it through RebuildMarks.
void ReplayViewer::Build() {
    const engine::Size win = Director::Instance().WinSize();
    const float W = win.width, H = win.height;
    menu_ui::EnsureFrames("replay_play.png", "Image/MJ_new/mjtt.plist");

    // The table's cloth and its drawing parts, at the table's own depths.
    auto cloth = engine::Sprite::Create(CommonFunction::isIpad() ? "Image/bg_new/bg_ipad.jpg" : "Image/bg_new/bg.jpg");
    cloth->SetPosition(0.5f * W, 0.5f * H);
    AddChild(std::move(cloth), 0);
    // The usual layout whatever the stored look: the large layout's discard
    // blocks leave no room in the middle for the controls. Clear faces apply.
    table_ = AddChild(DeskCardsBatch::create(0, true), 2);
    hand_ = AddChild(MyCardsBatch::create(this, true), 6);

    // The middle of the table, inside the four discard areas, holds the
    // controls (two rows) and the captions; the turn timer's place.
    auto title = menu_ui::MakeLabel("", "Verdana-Bold", menu_ui::ByDev(10), kGold);
    title->SetPosition(0.5f * W, 0.469f * H);
    title->SetName("replay-title");
    title_ = AddChild(std::move(title), 7);
    auto step = menu_ui::MakeLabel("", "Thonburi", menu_ui::ByDev(9), kCream);
    step->SetPosition(0.5f * W, 0.423f * H);
    step->SetName("replay-step");
    stepLabel_ = AddChild(std::move(step), 7);

    engine::Menu* controls = AddControls(8);
    review_ = AddChild(ReviewPanel::create(this, touch_bands::Controls(Band())), 9);
    // The action is copied into the item's callback and so outlives this call. Only back and
    // forward ask for the "_3" look, being the only items UpdateControls ever disables.
    auto make = [this](const std::string& stem, const std::string& name, bool disabledLook,
                       std::function<void()> action) {
        auto item = engine::MenuItemSprite::CreateWithFrames(stem + ".png", stem + "_2.png",
                                                             disabledLook ? stem + "_3.png" : "",
                                                             [action](engine::MenuItem*) { action(); });
        item->SetName(name);
        return item;
    };
    // Lays a row of items out centred at height y, `gap` apart (and `extra`
    // more before the item of that index).
    auto row = [&](std::vector<std::unique_ptr<engine::MenuItemSprite>> items, float y, float gap, int apart,
                   float extra) {
        float width = 0.0f;
        for (auto& item : items) width += item->ContentSize().width;
        width += gap * static_cast<float>(items.size() - 1) + (apart >= 0 ? extra : 0.0f);
        float x = 0.5f * (W - width);
        std::vector<engine::MenuItem*> added;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (static_cast<int>(i) == apart) x += extra;
            const float w = items[i]->ContentSize().width;
            items[i]->SetPosition(x + 0.5f * w, y);
            x += w + gap;
            added.push_back(controls->AddItem(std::move(items[i])));
        }
        return added;
    };
    std::vector<std::unique_ptr<engine::MenuItemSprite>> first;
    first.push_back(make("replay_back", "replay-back", true, [this] { StepBack(); }));
    first.push_back(make("replay_play", "replay-play", false, [this] { TogglePlay(); }));
    first.push_back(make("replay_forward", "replay-forward", true, [this] { StepForward(); }));
    auto pause = make("replay_stop", "replay-pause", false, [this] { TogglePlay(); });
    const std::vector<engine::MenuItem*> top = row(std::move(first), 0.633f * H, 10.0f, -1, 0.0f);
    back_ = top[0];
    play_ = top[1];
    forward_ = top[2];
    // Pause takes play's place while playing.
    pause->SetPosition(play_->Position().x, play_->Position().y);
    stop_ = controls->AddItem(std::move(pause));

    std::vector<std::unique_ptr<engine::MenuItemSprite>> second;
    for (int k = 0; k < 3; ++k) {
        const int speed = kSpeeds[k];
        // The speed is captured by value, since the loop's local is gone by the time the button is
        // pressed.
        second.push_back(make("replay_x" + std::to_string(speed), "replay-speed-" + std::to_string(speed), false,
                              [this, speed] { SetSpeed(speed); }));
    }
    second.push_back(make("replay_close", "replay-close", false, [this] { Close(); }));
    // Index 3 is the close button: it stands 8 + 16 = 24 from the last speed, while the speeds
    // stand 8 apart.
    const std::vector<engine::MenuItem*> bottom = row(std::move(second), 0.547f * H, 8.0f, 3, 16.0f);
    for (int k = 0; k < 3; ++k) speeds_[k] = bottom[k];
    SetVisible(false);
}

// The order matters: the record must be in replay_ and the names filled before RebuildMarks reads
// them, and the marks must exist before Redraw writes scores on them. Play state is reset because
// the same viewer serves one hand after another. Opening again without closing replaces the
// earlier callback without running it.
void ReplayViewer::Open(HandRecord record, std::function<void()> onClose) {
    replay_ = std::make_unique<HandReplay>(std::move(record));
    onClose_ = std::move(onClose);
    playing_ = false;
    speed_ = 1;
    elapsed_ = 0.0;
    const HandRecord& hand = replay_->Record();
    const std::array<PLAYER, OPPONENT_COUNT> opponents = CommonFunction::GetPlayersByGuan(hand.level);
    names_[0] = CommonFunction::kHumanName;
    for (int seat = 1; seat < GAME_PLAYER; ++seat) names_[seat] = opponents[seat - 1].szName;
    title_->SetString(hand.level > 0 ? "回放  第" + std::to_string(hand.level) + "关" : "回放");
    table_->InitWall(hand.dealer);
    RebuildMarks();
    Redraw(false);
    // The handle doubles as a flag, 0 meaning none, so opening twice does not register a second
    // hook and play at double pace.
    if (!hook_) hook_ = Director::Instance().AddFrameHook([this](double delta) { Advance(delta); });
    SetVisible(true);
}

// Everything is torn down before the callback runs, so the callback sees a closed viewer and may
// call Open at once. A second Close returns early and cannot run the callback twice.
void ReplayViewer::Close() {
    if (!IsOpen()) return;
    SetVisible(false);
    playing_ = false;
    if (hook_) {
        Director::Instance().RemoveFrameHook(hook_);
        hook_ = 0;
    }
    replay_.reset();
    // The callback may open something else: it is taken out first.
    std::function<void()> onClose = std::move(onClose_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    onClose_ = nullptr;
    if (onClose) onClose();
}

void ReplayViewer::StepBack() {
    if (!IsOpen() || replay_->Step() == 0) return;
    playing_ = false;
    replay_->GoTo(replay_->Step() - 1);
    // Marks only ever add up going forward: going back draws them afresh.
    RebuildMarks();
    Redraw(false);
}

// The target may lie before or after the current step, so the marks are rebuilt in either case,
// and the marks of single calls are left out.
void ReplayViewer::GoToStep(int step) {
    if (!IsOpen()) return;
    playing_ = false;
    replay_->GoTo(step);
    RebuildMarks();
    Redraw(false);
    UpdateControls();
}

// Does not touch playing_: Advance uses it for each step of play, and a press of forward during
// play moves one step on and lets play continue.
void ReplayViewer::StepForward() {
    if (!IsOpen() || replay_->AtEnd()) return;
    replay_->GoTo(replay_->Step() + 1);
    Redraw(true);
}

void ReplayViewer::TogglePlay() {
    if (!IsOpen()) return;
    if (!playing_ && replay_->AtEnd()) {
        // Playing again from the end starts over.
        replay_->GoTo(0);
        RebuildMarks();
        Redraw(false);
    }
    playing_ = !playing_;
    // Starts a full period from the press, so the first step comes after 1 s at 1× or 0.25 s at
    // 4×, without time left over from before a pause.
    elapsed_ = 0.0;
    UpdateControls();
}

void ReplayViewer::SetSpeed(int speed) {
    if (speed != 1 && speed != 2 && speed != 4) return;
    speed_ = speed;
    UpdateControls();
}

void ReplayViewer::Advance(double seconds) {
    if (!IsOpen() || !playing_ || seconds <= 0.0) return;
    elapsed_ += seconds * speed_;
    // The small tolerance absorbs rounding: ten frames of 0.1 s add up to slightly less than 1.0
    // and would otherwise wait for an eleventh. The loop lets one long frame make several steps,
    // 2.5 s at 4× making ten, and the remainder carries over. Reaching the end clears playing_,
    // which drops the steps still due.
    while (elapsed_ + 1e-9 >= kSecondsPerStep && playing_) {
        elapsed_ -= kSecondsPerStep;
        StepForward();
        if (replay_->AtEnd()) {
            playing_ = false;
            UpdateControls();
        }
    }
}

// The result says whether the key was taken, not whether it did something: left at step 0 still
// returns true.
bool ReplayViewer::HandleKey(engine::KeyCode code) {
    using engine::KeyCode;
    switch (code) {
        case KeyCode::Left: StepBack(); return true;
        case KeyCode::Right: StepForward(); return true;
        case KeyCode::Space: TogglePlay(); return true;
        case KeyCode::Escape: return false;
        default: return true;
    }
}

const std::string& ReplayViewer::StepText() const { return stepLabel_->String(); }

// The range test guards the array index, so an out-of-range seat 7 reads "座位7".
std::string ReplayViewer::SeatName(std::uint8_t seat) const {
    return seat < GAME_PLAYER && !names_[seat].empty() ? names_[seat] : "座位" + std::to_string(seat);
}

// Reads the state after the last command, so it must run after GoTo. No last command means the
// deal itself.
std::string ReplayViewer::DescribeStep() const {
    const HandRecord::Command* command = replay_->LastCommand();
    std::string text = "第 " + std::to_string(replay_->Step()) + "/" + std::to_string(replay_->StepCount()) + " 步  ";
    if (!command) return text + "发牌";
    const CGameLogical& logic = replay_->Logic();
    const std::string who = SeatName(command->seat);
    switch (command->command) {
        case CLIENT_OUTCARD: {
            const OUTED_CARD offer = logic.m_OutCard;
            // The tile's name comes from the offer in the logic, not from the command, so it is
            // added only while that offer belongs to the seat that discarded.
            text += who + " 打出" + (offer.nChair == command->seat ? " " + TileName(offer.nCard) : "");
            break;
        }
        case CLIENT_PENG: text += who + " 碰"; break;
        case CLIENT_MINGGANG_C: text += who + " 杠"; break;
        case CLIENT_ANGANG: text += who + " 暗杠 " + TileName(command->byte0); break;
        case CLIENT_MINGGANG_M: text += who + " 补杠 " + TileName(command->byte0); break;
        case CLIENT_HU: text += who + " 胡"; break;
        case CLIENT_CANCEL: text += who + " 过"; break;
        case CLIENT_DINGQUE: text += who + " 定缺 " + SuitName(command->byte0); break;
        default: text += who; break;
    }
    if (logic.sysPhase == PhaseSetOver) text += "  (终局)";
    return text;
}

// The new layer holds only names, icons and the dealer's mark. Scores, declared suits and wins
// come back with Redraw, which therefore has to follow each call.
void ReplayViewer::RebuildMarks() {
    if (marks_) {
        RemoveChild(marks_);
        marks_ = nullptr;
    }
    marks_ = AddChild(MarkBatch::create(0), 5);
    const HandRecord& hand = replay_->Record();
    const PLAYER user = CommonFunction::GetUser();
    const std::array<PLAYER, OPPONENT_COUNT> opponents = CommonFunction::GetPlayersByGuan(hand.level);
    // The marks name the seats as the table does; the captions say "我".
    marks_->SetMarkPerson(0, CommonFunction::kHumanName, 0, user.szIco, user.nVoice);
    for (std::uint8_t seat = 1; seat < GAME_PLAYER; ++seat) {
        const PLAYER& player = opponents[seat - 1];
        marks_->SetMarkPerson(seat, names_[seat], 0, player.szIco, player.nVoice);
    }
    marks_->SetMarkZhuang(hand.dealer);
}

// The sprites persist between steps, so each part is set again from the current state, including
// hiding what no longer applies. `players` is a local copy whose data the table calls read, taken
// once so that all parts show the same step.
void ReplayViewer::Redraw(bool calls) {
    const CGameLogical& logic = replay_->Logic();
    const std::array<PLAYER_DATA, GAME_PLAYER> players = replay_->DisplayedPlayers();

    // The table as GameDesk draws it from the same records...
    table_->SetWallTaken(logic.m_nCountAllot);
    table_->SetCardStand(logic.GetStandCard());
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat)
        table_->SetCardTable(seat, logic.GetNumTableCards(seat), logic.GetTableCards(seat));
    table_->SetCardHand(players.data());
    // Seat 0 is left out because its concealed tiles belong to hand_, which gets the same
    // treatment below.
    for (std::uint8_t seat = 1; seat < GAME_PLAYER; ++seat) {
        if (players[seat].nState != PLAYER_HU) continue;
        table_->RedrawHand(seat, players[seat]);
        table_->SetHU(seat, players[seat].nMoCard);
    }
    // ...with every concealed hand laid open, as at the end of a hand.
    table_->SetLIANG(players.data());
    if (replay_->OfferOnTable()) table_->ShowOutCard(logic.m_OutCard);
    else table_->SetAllOutCardHide();

    hand_->SetMyCard(players[0]);
    if (players[0].nState == PLAYER_HU) hand_->SetHU(players[0].nMoCard);
    if (logic.sysPhase == PhaseSetOver) hand_->SetLIANG();

    const DING_QUE* dingQue = logic.GetDingQue();
    const HU_CURT* wins = logic.GetHuCurt();
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        marks_->ScoreLabel(seat)->SetString(std::to_string(logic.GetScore()[seat].lScore));
        if (logic.m_bDingQue && dingQue[seat].bDone) marks_->SetMarkDingQue(seat, dingQue[seat].nQueType);
        const HU_CURT& win = wins[seat];
        if (win.nState == HU_ZIMO || win.nState == HU_DIANPAO) {
            // Four fan or more outranks the way of winning: a self-drawn win of 5 fan shows
            // HUTYPE_JIPIN, one of 2 fan HUTYPE_ZIMO, and a 2 fan win in state HU_DIANPAO
            // HUTYPE_HU.
            const HuType kind = logic.GetNumFan()[seat] >= 4 ? HUTYPE_JIPIN
                                : win.nState == HU_ZIMO        ? HUTYPE_ZIMO
                                                               : HUTYPE_HU;
            marks_->SetMarkHU(seat, kind);
        }
    }
    if (calls) {
        for (const HandReplay::Call& call : replay_->Calls()) marks_->SetMarkAction(call.seat, call.command);
    }
    stepLabel_->SetString(DescribeStep());
    UpdateControls();
}

// Counts sprites visible on screen rather than the replay's records, so it reports what was really
// drawn. Seat 0 is counted from hand_, hence the loop over the table's hands starting at 1.
ReplayViewer::Shown ReplayViewer::CountShown() const {
    Shown shown;
    auto drawn = [](const engine::Node* node) { return node->IsVisibleOnScreen() ? 1 : 0; };
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < table_layout::kWallSprites; ++i) shown.wall += drawn(table_->WallSprite(side, i));
    for (int p = 0; p < 4; ++p) {
        for (int j = 0; j < table_layout::kMeldSprites; ++j) shown.melds[p] += drawn(table_->MeldSprite(p, j));
        for (int q = 0; q < table_layout::kDiscardSlots; ++q) shown.discards[p] += drawn(table_->DiscardSlot(p, q));
        shown.offer += drawn(table_->LargeDiscard(p));
    }
    for (int p = 1; p <= 3; ++p) {
        for (int t = 0; t < table_layout::kHandSprites; ++t) shown.hands[p] += drawn(table_->HandSprite(p, t));
        shown.hands[p] += drawn(table_->DrawnSlot(p));
    }
    // Stops at index 14, because the drawn tile is added separately on the next line.
    for (int i = 0; i < MyCardsBatch::kHandSprites; ++i) shown.hands[0] += drawn(hand_->Tile(i));
    shown.hands[0] += drawn(hand_->DrawnTile());
    return shown;
}

// Also reachable while closed, through SetSpeed, so `open` is tested before replay_ is
// dereferenced. Play and pause share one place, and exactly one of them is made visible.
void ReplayViewer::UpdateControls() {
    const bool open = IsOpen();
    back_->SetEnabled(open && replay_->Step() > 0);
    forward_->SetEnabled(open && !replay_->AtEnd());
    play_->SetVisible(!playing_);
    stop_->SetVisible(playing_);
    for (int k = 0; k < 3; ++k) {
        speeds_[k]->SetOpacity(kSpeeds[k] == speed_ ? 255 : kSpeedOff);
    }
}
