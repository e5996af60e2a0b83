/*
 * Builds the countdown sprite with its digits and four pointers as children, then updates them by
 * seat and time. The children are created only in timerWithFrameName, so a Timer made any other
 * way has null pointers and must not be given a time or a seat.
 */
#include "Classes/Layer/Timer.h"

#include <string>

#include "Classes/Data/CommonFunction.h"
#include "Classes/TableLayout/TableLayout.h"
#include "engine/base/Log.h"

std::unique_ptr<Timer> Timer::timerWithFrameName(std::string_view frameName) {
    auto timer = std::make_unique<Timer>();
    timer->SetDisplayFrameName(frameName);
    engine::Director& director = engine::Director::Instance();
    const engine::Size visible = director.VisibleSize();
    const table_layout::View view{director.VisibleOrigin().x, visible.width, visible.height};
    const table_layout::Point centre = table_layout::TimerCentre(view);
    timer->SetPosition(centre.x, centre.y);
    timer->SetVisible(false);
    // Read after the frame is set, because the digits and pointers are placed relative to the
    // frame's size.
    const engine::Size size = timer->ContentSize();

    auto digits = engine::BitmapLabel::Create("0", "Image/Menu_new/number.fnt");
    digits->SetAnchorPoint({0.5f, 0.5f});
    digits->SetPosition(size.width / 2, size.height / 2);
    timer->digits_ = timer->AddChild(std::move(digits), 1);

    // Screen positions 0 bottom, 1 left, 2 top, 3 right.
    static constexpr const char* kPointers[4] = {"timer_x.png", "timer_z.png", "timer_s.png", "timer_y.png"};
    // The loop index is the screen position, and SetChair relies on pointers_ having the same
    // order.
    for (int position = 0; position < 4; ++position) {
        auto pointer = engine::Sprite::CreateWithFrameName(kPointers[position]);
        const table_layout::Point at = table_layout::TimerPointer(position, {size.width, size.height});
        pointer->SetPosition(at.x, at.y);
        pointer->SetVisible(false);
        timer->pointers_[position] = timer->AddChild(std::move(pointer));
    }
    return timer;
}

void Timer::SetTime(std::uint16_t t) {
    time_ = t;
    digits_->SetString(std::to_string(t));
}

// GetChair turns the seat into a screen position as seen from seat 0. For position 2 the top
// pointer is shown and the other three are hidden.
void Timer::SetChair(std::uint8_t seat) {
    const std::uint8_t position = CommonFunction::GetChair(0, seat);
    if (position == INVALID_CHAIR) {
        engine::DebugLog("Timer::SetChair: no seat %d; the pointers stay", seat);
        return;
    }
    for (int p = 0; p < 4; ++p) pointers_[p]->SetVisible(p == position);
}

// With an invalid seat the digits still change.
void Timer::SetTime(std::uint16_t t, std::uint8_t seat) {
    SetTime(t);
    SetChair(seat);
}
