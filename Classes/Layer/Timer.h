// The turn timer: the countdown digits in the middle of the table and a
// pointer towards the seat whose turn it is. Owned and driven by the table
// controller (GameDesk); draws frames of the table's sheet and the bitmap
// font "Image/Menu_new/number.fnt".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/scene/SceneGraph.h"

class Timer : public engine::Sprite {
public:
    std::string_view ClassName() const override { return "Timer"; }
    // The timer on that frame, hidden, at the centre of the window.
    static std::unique_ptr<Timer> timerWithFrameName(std::string_view frameName);

    // Shows t as "%d".
    void SetTime(std::uint16_t t);
    // Shows the one pointer towards the seat's screen position. A seat that
    // is not 0 to 3 (no current seat yet) leaves the pointers as they are.
    void SetChair(std::uint8_t seat);
    void SetTime(std::uint16_t t, std::uint8_t seat);

    std::uint16_t Time() const { return time_; }
    engine::BitmapLabel* Digits() const { return digits_; }
    engine::Sprite* Pointer(int position) const { return pointers_[position & 3]; }

private:
    engine::BitmapLabel* digits_ = nullptr;  // children
    std::array<engine::Sprite*, 4> pointers_{};
    std::uint16_t time_ = 0;
};
