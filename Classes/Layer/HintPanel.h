// HintPanel: the coach's advice for the decision the human faces now.
//
// A "提示" button beside the table's buttons at the left edge (key T) asks
// for it; the settings box "提示" turns the button off. The decisions are the
// missing suit, a discard, the action bar's pung, kong, win or pass, and the
// kong pick. The coach (Classes/Robot/Coach.h) weighs every option on a
// worker thread, on a copy of the rules engine's records, so the table's
// tick never waits; the panel shows "…" until the answer is in. Then the
// coach's tile is ringed in the hand (or its button on the bar marked) and
// the panel lists the best options, at most three: the tiles still needed to
// be ready ("向听 N") or, when ready, the waits with their live copies; the
// live tiles that improve the hand ("进张 N"); the mean points of the hand
// from the coach's play-outs with their uncertainty, and "差不多" when an
// option is within it of the best; a note for each seat that looks ready,
// whether the coach's tile is safe against it. The advice is dropped as soon
// as the question changes. A hint changes nothing on the table and costs
// nothing; the hints asked in a hand are counted.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/Coach.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SceneGraph.h"

class ActionBatch;
class MyCardsBatch;

class HintPanel : public engine::Node {
public:
    std::string_view ClassName() const override { return "HintPanel"; }
    static constexpr int kMaxShown = 3;

    struct Inputs {
        const CGameLogical* logic = nullptr;
        const MyCardsBatch* hand = nullptr;
        const ActionBatch* bar = nullptr;
        // The desk's question serial: the advice holds while it stays.
        std::function<std::uint32_t()> question;
        // The commands of the hand so far (the step of a review at this point).
        std::function<int()> step;
        // Whether the human is picking the tile of a kong already chosen: the
        // advice is then the best of the kongs.
        std::function<bool()> kongPick;
        std::array<std::string, GAME_PLAYER> names;
        engine::Vec2 buttonAt;  // the button's lower left corner
    engine::Vec2 boxAt;     // the panel's upper left corner
    };
    static std::unique_ptr<HintPanel> create(Inputs inputs);
    ~HintPanel() override;

    // The button or key T: weigh the decision the human faces now. False
    // when the switch is off or the human faces none (nothing changes then).
    bool Request();
    // A new hand: the count of hints starts again.
    void NewHand() { used_ = 0; Drop(); }

    enum class Status { Hidden, Working, Shown };
    Status State() const { return status_; }
    int HintsUsed() const { return used_; }
    const coach::Weighing& Advice() const { return advice_; }
    // The texts of the panel, top to bottom.
    std::vector<std::string> Texts() const;
    // The ringed tile (INVALID_CARD when none) and the marked button of the bar (-1 when none).
    std::uint8_t RingedTile() const { return ringedTile_; }
    int MarkedButton() const { return markedButton_; }
    engine::MenuItem* Button() const { return button_; }
    // For the scene dump.
    nlohmann::json Describe() const;

    // The line of one option, as the panel shows it.
    static std::string OptionText(const coach::Weighing& w, int option);
    // The notes on the seats that look ready (eight discards outside their
    // missing suit, or three melds and four), with whether the coach's tile
    // is safe against each: that seat threw it, or it is of its missing suit.
    static std::vector<std::string> DangerNotes(const CGameLogical& logic,
                                                const std::array<std::string, GAME_PLAYER>& names,
                                                const coach::Choice& choice);

private:
    void Poll();
    void Drop();
    void Show();
    void ReadSwitch();
    std::uint64_t PositionKey() const;

    Inputs in_;
    Status status_ = Status::Hidden;
    std::future<coach::Weighing> pending_;
    // Weighings of questions gone by, let run out rather than waited for.
    std::vector<std::future<coach::Weighing>> abandoned_;
    coach::Weighing advice_;
    std::uint32_t askedQuestion_ = 0;
    std::uint64_t askedKey_ = 0;
    int askedStep_ = 0;
    int used_ = 0;
    bool switchOn_ = true;
    float sinceRead_ = 1e9f;
    std::uint8_t ringedTile_ = INVALID_CARD;
    int markedButton_ = -1;
    engine::MenuItem* button_ = nullptr;  // children, owned by the scene graph
    engine::Node* box_ = nullptr;
    std::vector<engine::Label*> lines_;
    engine::Sprite* ring_ = nullptr;
};
