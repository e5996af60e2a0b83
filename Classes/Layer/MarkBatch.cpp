/*
 * Builds the sprites and labels that mark the four seats and changes them as seat events arrive.
 * Callers name a table seat; Position turns it into a screen position as seen from the viewing
 * seat, and that position both indexes seats_ and picks the place from the table layout. The nodes
 * belong to the batch as its children, while seats_ and zhuang_ keep plain pointers to them, so
 * create fills these before a setter can run. A setter given a seat without a position changes
 * nothing.
 */
#include "Classes/Layer/MarkBatch.h"

#include "Classes/Data/CommonFunction.h"
#include "Classes/TableLayout/TableLayout.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"

namespace {

table_layout::View VisibleView() {
    engine::Director& director = engine::Director::Instance();
    return {director.VisibleOrigin().x, director.VisibleSize().width, director.VisibleSize().height};
}

void PlaceAt(engine::Node* node, table_layout::Mark mark, int position) {
    const table_layout::Point at = table_layout::SeatMark(mark, position, VisibleView());
    node->SetPosition(at.x, at.y);
}

}  // namespace

std::unique_ptr<MarkBatch> MarkBatch::create(std::uint8_t viewSeat) {
    auto marks = std::make_unique<MarkBatch>();
    marks->viewSeat_ = viewSeat;
    const float fontSize = static_cast<float>(CommonFunction::GetValueByDev(7));
    for (SeatMarks& seat : marks->seats_) {
        auto avatar = engine::Sprite::CreateWithFrameName("ico_1.png");
        // Pictures start hidden because no seat is filled yet; the two labels need no hiding, as
        // their text starts empty.
        avatar->SetVisible(false);
        seat.avatar = marks->AddChild(std::move(avatar));
        seat.name = marks->AddChild(engine::Label::Create("", "Verdana", fontSize));
        seat.score = marks->AddChild(engine::Label::Create("", "Verdana", fontSize));
        auto dingQue = engine::Sprite::CreateWithFrameName("mark_tong.png");
        dingQue->SetVisible(false);
        seat.dingQue = marks->AddChild(std::move(dingQue));
        auto hu = engine::Sprite::CreateWithFrameName("mark_hu.png");
        hu->SetVisible(false);
        seat.hu = marks->AddChild(std::move(hu));
    }
    // The action marks go on top of every other mark.
    for (SeatMarks& seat : marks->seats_) {
        auto action = engine::Sprite::CreateWithFrameName("action_x1.png");
        action->SetVisible(false);
        seat.action = marks->AddChild(std::move(action), 1);
    }
    auto zhuang = engine::Sprite::CreateWithFrameName("mark_zhuang.png");
    zhuang->SetVisible(false);
    marks->zhuang_ = marks->AddChild(std::move(zhuang));
    // Has to follow both loops, since placing a mark goes through the pointers they fill.
    marks->SetMarkGameStatus(false);
    return marks;
}

// INVALID_CHAIR means the seat has no position, so callers test for it before they index seats_
// with the result.
std::uint8_t MarkBatch::Position(std::uint8_t seat) const { return CommonFunction::GetChair(viewSeat_, seat); }

// The argument is not read, so true and false place the marks alike. The dealer mark is left out
// because its place depends on the seat given to SetMarkZhuang.
void MarkBatch::SetMarkGameStatus(bool) {
    using table_layout::Mark;
    for (int p = 0; p < 4; ++p) {
        SeatMarks& seat = seats_[p];
        PlaceAt(seat.avatar, Mark::Avatar, p);
        PlaceAt(seat.name, Mark::Name, p);
        PlaceAt(seat.score, Mark::Score, p);
        PlaceAt(seat.dingQue, Mark::DingQue, p);
        PlaceAt(seat.action, Mark::Action, p);
        PlaceAt(seat.hu, Mark::Hu, p);
    }
}

void MarkBatch::SetMarkPerson(std::uint8_t seat, const std::string& name, std::int64_t score,
                              const std::string& avatar, USERTYPE voice) {
    const std::uint8_t p = Position(seat);
    if (p == INVALID_CHAIR) {
        engine::DebugLog("MarkBatch::SetMarkPerson: no seat %d", seat);
        return;
    }
    SeatMarks& marks = seats_[p];
    marks.avatar->SetDisplayFrameName(avatar);
    marks.avatar->SetVisible(true);
    marks.score->SetColor({255, 240, 0});
    marks.score->SetString(std::to_string(score));
    marks.name->SetString(name);
    // Kept for SetMarkAction, which chooses the sound by it; until a person is set here the seat
    // speaks as USER_MAN.
    marks.voice = voice;
}

void MarkBatch::SetMarkScore(std::uint8_t seat, std::int64_t score) {
    const std::uint8_t p = Position(seat);
    if (p == INVALID_CHAIR) return;
    const std::string text = std::to_string(score);
    // An unchanged total leaves the label alone, which makes repeated calls with the same score
    // cheap.
    if (seats_[p].score->String() != text) seats_[p].score->SetString(text);
}

void MarkBatch::SetMarkZhuang(std::uint8_t seat) {
    const std::uint8_t p = Position(seat);
    if (p == INVALID_CHAIR) {
        engine::DebugLog("MarkBatch::SetMarkZhuang: no seat %d", seat);
        return;
    }
    // One sprite serves all four seats, so naming a new dealer moves the mark away from the old
    // one.
    PlaceAt(zhuang_, table_layout::Mark::Zhuang, p);
    zhuang_->SetVisible(true);
}

void MarkBatch::SetMarkDingQue(std::uint8_t seat, std::uint8_t suit) {
    const std::uint8_t p = Position(seat);
    if (p == INVALID_CHAIR) {
        engine::DebugLog("MarkBatch::SetMarkDingQue: no seat %d", seat);
        return;
    }
    SeatMarks& marks = seats_[p];
    marks.declared = true;
    // A suit other than 0 or 1 takes the last picture, so 2 and 7 look the same.
    marks.dingQue->SetDisplayFrameName(suit == 0 ? "mark_wan.png" : suit == 1 ? "mark_tiao.png" : "mark_tong.png");
    // After three declarations the loop meets the fourth seat's unset flag and returns with the
    // marks still hidden; the fourth declaration gets through and shows them together. The flags
    // stay set, so a later call changes a picture that is already on screen.
    for (const SeatMarks& other : seats_) {
        if (!other.declared) return;
    }
    for (SeatMarks& other : seats_) other.dingQue->SetVisible(true);
}

void MarkBatch::SetMarkAction(std::uint8_t seat, std::uint8_t command) {
    // A pass leaves before the seat is looked up, so it logs nothing and does not disturb an
    // animation still running.
    if (command == CLIENT_CANCEL) return;
    const std::uint8_t p = Position(seat);
    if (p == INVALID_CHAIR) {
        engine::DebugLog("MarkBatch::SetMarkAction: no seat %d", seat);
        return;
    }
    SeatMarks& marks = seats_[p];
    // An empty sound name means the command has no voice; the picture below is shown all the same.
    const std::string voice = CommonFunction::GetSoundByCommand(marks.voice, command);
    if (!voice.empty()) engine::AudioEngine::Instance().PlayEffect(voice);

    const char* frame = "action_x1.png";
    if (command == CLIENT_PENG) frame = "action_a_p.png";
    else if (command == CLIENT_HU) frame = "action_a_h.png";
    else if (command == CLIENT_MINGGANG_C || command == CLIENT_ANGANG || command == CLIENT_MINGGANG_M)
        frame = "action_a_g.png";
    engine::Sprite* mark = marks.action;
    // The seat's earlier mark may still be animating, and the Hide that ends its sequence would
    // switch off the mark shown now.
    mark->StopAllActions();
    mark->SetDisplayFrameName(frame);
    // The mark starts four times too large and transparent, shrinks and fades in for 0.3 s, stands
    // for 0.5 s, fades out in 0.08 s and is hidden after about 0.88 s.
    mark->SetScale(4.0f);
    mark->SetOpacity(0);
    mark->SetVisible(true);
    auto animation = engine::Sequence::Create(
        engine::Spawn::Create(engine::FadeIn::Create(0.3), engine::ScaleTo::Create(0.3, 1.0f)),
        engine::DelayTime::Create(0.5), engine::FadeOut::Create(0.08), engine::Hide::Create());
    animation->SetTag(kActionTag);
    mark->RunAction(std::move(animation));
}

void MarkBatch::SetMarkHU(std::uint8_t seat, HuType kind) {
    const std::uint8_t p = Position(seat);
    if (p == INVALID_CHAIR) {
        engine::DebugLog("MarkBatch::SetMarkHU: no seat %d", seat);
        return;
    }
    static constexpr const char* kFrames[3] = {"mark_hu.png", "mark_zimo.png", "mark_jipin.png"};
    // A kind outside the three known ones becomes HUTYPE_HU, which keeps the index inside kFrames.
    const int k = kind >= HUTYPE_HU && kind <= HUTYPE_JIPIN ? kind : HUTYPE_HU;
    seats_[p].hu->SetDisplayFrameName(kFrames[k]);
    seats_[p].hu->SetVisible(true);
}
