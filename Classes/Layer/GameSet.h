// GameSet: the rule options and sound dialog.
//
// Two volume sliders and ten check boxes: silent mode, the missing-suit
// rule and its plain-rules partner, the contract and every-family kong
// settlements, the three-fan minimum, the self-draw base, the waits
// panel shown when the hand is ready, and the two tile looks (clear tiles,
// large tiles), which the table under the dialog takes at once. Every tap stores
// its option at once; the table reads the rules at its next deal. Two pairs
// exclude each other (exactly one box of each pair is on after any tap).
// Shown from the settings screen (type 0: its return button leads to the
// main menu) or from the in-game menu (type 1: it returns to the hand). While
// visible it is modal: it swallows every touch its controls leave.
#pragma once

#include <string_view>

#include <functional>
#include <memory>

#include "Classes/Layer/MenuWidgets.h"

class SelectSprite;
class SetProgress;

enum GameSetType : int {
    GAMESET_FROM_SETTINGS = 0,
    GAMESET_FROM_GAME = 1,
};

class GameSet : public menu_ui::ModalLayer {
public:
    std::string_view ClassName() const override { return "GameSet"; }
    static std::unique_ptr<GameSet> create(int gameType = 0);
    GameSet();

    // Builds the dialog, hidden.
    virtual bool initWithGameType(int gameType);
    // Shows the dialog and remembers how it was opened.
    void ShowGameSet(int setType);
    int GetSetType() const { return setType_; }

    // What the return button does for type 1 after hiding the dialog and
    // resuming the director: the in-game menu resumes the hand.
    void SetReturnToGame(std::function<void()> resume) { returnToGame_ = std::move(resume); }
    // Called after a tap changed the tile look (the in-game menu redraws the table).
    void SetTileLookChanged(std::function<void()> changed) { tileLookChanged_ = std::move(changed); }

    void menuSetSdmsCallback();
    void menuSetXzdqCallback();
    void menuSetPtxzCallback();
    void menuSetCbzCallback();
    void menuSetJjyCallback();
    void menuSetSfqhCallback();
    void menuSetZmjdCallback();
    // The waits panel above the hand.
    void menuSetTptsCallback();
    // The tile looks.
    void menuSetQxpmCallback();
    void menuSetDhpmCallback();
    // The pace after the human's win: the quick finish ("hhkj_value").
    void menuSetHhkjCallback();
    // The table's hint button ("jlts_value").
    void menuSetJltsCallback();
    virtual void menuBackCallback();

    enum Box { kSdms, kXzdq, kPtxz, kCbz, kJjy, kSfqh, kZmjd, kTpts, kQxpm, kDhpm, kHhkj, kJlts, kBoxCount };
    SelectSprite* GetBox(Box box) const { return boxes_[box]; }
    engine::MenuItem* GetBoxItem(Box box) const { return boxItems_[box]; }
    engine::MenuItem* GetReturnItem() const { return returnItem_; }
    SetProgress* GetMusicSlider() const { return music_; }
    SetProgress* GetEffectSlider() const { return effect_; }

private:
    void TogglePair(Box tapped, Box partner, const char* tappedKey, const char* partnerKey);
    void ToggleOne(Box box, const char* key);
    int gameType_ = 0;
    int setType_ = GAMESET_FROM_SETTINGS;
    SelectSprite* boxes_[kBoxCount] = {};
    engine::MenuItem* boxItems_[kBoxCount] = {};
    engine::MenuItem* returnItem_ = nullptr;
    SetProgress* music_ = nullptr;
    SetProgress* effect_ = nullptr;
    std::function<void()> returnToGame_;
    std::function<void()> tileLookChanged_;
};
