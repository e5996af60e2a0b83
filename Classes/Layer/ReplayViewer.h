// ReplayViewer: steps through a recorded hand over the table.
//
// A full-window modal layer of the in-game menu (GameMenu) that draws the
// hand with the table's own drawing parts (DeskCardsBatch, MyCardsBatch,
// MarkBatch) on the table's cloth, from the records of a HandReplay at the
// current step, with every seat's concealed tiles laid open. Its controls:
// back and forward one step, play and pause, the speed of play (1×, 2×,
// 4×; one step a second at 1×) and close, in the middle of the table where
// the turn timer stands in play, with the captions of the hand and the step. The menu routes the keys to it
// while it is open: left and right step, space plays or pauses; Escape, the
// back key, closes it. Playing runs on the frame's time, handed in through a
// frame hook (the viewer also plays over the paused pause menu); it stops at
// the last step. Closing hides it and calls back whoever opened it, which
// shows what was under it again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Classes/Data/HandReplay.h"
#include "Classes/Layer/MenuWidgets.h"
#include "Classes/Layer/MyCardsBatch.h"
#include "engine/scene/Touch.h"

class DeskCardsBatch;
class ReviewPanel;
class MarkBatch;

class ReplayViewer : public menu_ui::ModalLayer, public MyCardsTarget {
public:
    std::string_view ClassName() const override { return "ReplayViewer"; }
    static constexpr double kSecondsPerStep = 1.0;

    static std::unique_ptr<ReplayViewer> create();
    ReplayViewer();
    ~ReplayViewer() override;

    // Shows the hand at its deal, paused at 1×; `onClose` runs when it closes.
    void Open(HandRecord record, std::function<void()> onClose);
    void Close();
    bool IsOpen() const { return replay_ != nullptr; }

    void StepBack();
    void StepForward();
    // Straight to a step (the review's mistakes), paused.
    void GoToStep(int step);
    ReviewPanel* Review() const { return review_; }
    void TogglePlay();
    // 1, 2 or 4.
    void SetSpeed(int speed);
    // The frame's time: while playing, a step every kSecondsPerStep / speed.
    void Advance(double seconds);
    // Left, right and space; every other key is taken too (the table under
    // the viewer gets none), except Escape, which is left to the back key.
    bool HandleKey(engine::KeyCode code);

    int Step() const { return replay_ ? replay_->Step() : 0; }
    int StepCount() const { return replay_ ? replay_->StepCount() : 0; }
    bool IsPlaying() const { return playing_; }
    int Speed() const { return speed_; }
    const HandReplay* Replay() const { return replay_.get(); }
    // The caption of the step ("第 k/N 步 ...").
    const std::string& StepText() const;
    engine::Label* TitleLabel() const { return title_; }
    engine::Label* StepLabel() const { return stepLabel_; }
    // The tiles the viewer draws, counted from its sprites, by seat: the
    // concealed hand with the drawn tile, the melds' tiles, the discards;
    // the wall's tiles and the large display of the tile on offer (for the
    // scene dump and the tests of what a step shows).
    struct Shown {
        std::array<int, GAME_PLAYER> hands{}, melds{}, discards{};
        int wall = 0;
        int offer = 0;
    };
    Shown CountShown() const;
    DeskCardsBatch* Table() const { return table_; }
    MyCardsBatch* Hand() const { return hand_; }
    MarkBatch* Marks() const { return marks_; }

    // The viewer's hand takes no choice.
    void Action_ChooseCard(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    std::uint32_t CurrentQuestion() const override { return 0; }

private:
    void Build();
    // Everything from the records of the current step; `calls` draws the
    // marks of the step's pungs, kongs and wins (forward moves only).
    void Redraw(bool calls);
    void RebuildMarks();
    void UpdateControls();
    std::string SeatName(std::uint8_t seat) const;
    std::string DescribeStep() const;

    std::unique_ptr<HandReplay> replay_;
    std::function<void()> onClose_;
    bool playing_ = false;
    int speed_ = 1;
    double elapsed_ = 0.0;
    int hook_ = 0;
    std::array<std::string, 4> names_;

    DeskCardsBatch* table_ = nullptr;  // children, owned by the scene graph
    MyCardsBatch* hand_ = nullptr;
    MarkBatch* marks_ = nullptr;
    ReviewPanel* review_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Label* stepLabel_ = nullptr;
    engine::MenuItem* back_ = nullptr;
    engine::MenuItem* forward_ = nullptr;
    engine::MenuItem* play_ = nullptr;
    engine::MenuItem* stop_ = nullptr;
    std::array<engine::MenuItem*, 3> speeds_{};
};
