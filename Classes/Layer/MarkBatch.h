// The seat marks: each seat's avatar, name and score, the dealer mark, the
// missing-suit marks, the short animated mark and voice of a claim or kong,
// and the win marks. Owned and driven by the table controller (GameDesk);
// draws frames of the table's and the chat sheet, plays voices through the
// engine's audio. Marks are placed once, by screen position (TableLayout).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Classes/Data/DataTypes.h"
#include "engine/scene/SceneGraph.h"

// The kind of a win mark.
enum HuType : std::int32_t {
    HUTYPE_HU = 0,     // "mark_hu.png"
    HUTYPE_ZIMO = 1,   // "mark_zimo.png"
    HUTYPE_JIPIN = 2,  // "mark_jipin.png": a top hand of 4 fan or more
};

class MarkBatch : public engine::Node {
public:
    std::string_view ClassName() const override { return "MarkBatch"; }
    static std::unique_ptr<MarkBatch> create(std::uint8_t viewSeat = 0);

    // Places every mark at its position (the marks never move afterwards).
    void SetMarkGameStatus(bool playing);
    void SetMarkPerson(std::uint8_t seat, const std::string& name, std::int64_t score, const std::string& avatar,
                       USERTYPE voice);
    // The seat's total under its avatar.
    void SetMarkScore(std::uint8_t seat, std::int64_t score);
    void SetMarkZhuang(std::uint8_t seat);
    // Stores the seat's missing suit; the four marks show together once all
    // four seats have declared.
    void SetMarkDingQue(std::uint8_t seat, std::uint8_t suit);
    // The voice and the animated mark of a pung, kong or win (nothing for a pass).
    void SetMarkAction(std::uint8_t seat, std::uint8_t command);
    void SetMarkHU(std::uint8_t seat, HuType kind);

    // For the table and for tests.
    engine::Sprite* Avatar(int position) const { return seats_[position & 3].avatar; }
    engine::Label* NameLabel(int position) const { return seats_[position & 3].name; }
    engine::Label* ScoreLabel(int position) const { return seats_[position & 3].score; }
    engine::Sprite* DingQueMark(int position) const { return seats_[position & 3].dingQue; }
    engine::Sprite* ActionMark(int position) const { return seats_[position & 3].action; }
    engine::Sprite* HuMark(int position) const { return seats_[position & 3].hu; }
    engine::Sprite* ZhuangMark() const { return zhuang_; }

    static constexpr int kActionTag = 41;

private:
    struct SeatMarks {
        engine::Sprite* avatar = nullptr;  // children
        engine::Label* name = nullptr;
        engine::Label* score = nullptr;
        engine::Sprite* dingQue = nullptr;
        engine::Sprite* action = nullptr;
        engine::Sprite* hu = nullptr;
        bool declared = false;
        USERTYPE voice = USER_MAN;
    };
    std::uint8_t Position(std::uint8_t seat) const;

    std::uint8_t viewSeat_ = 0;
    std::array<SeatMarks, 4> seats_;
    engine::Sprite* zhuang_ = nullptr;
};
