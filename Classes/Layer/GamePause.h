// GamePause: the pause menu over the table.
//
// A modal overlay with the level's title, its progress against the one-star
// targets, the coin balance, and four buttons: resume, restart the level,
// the replay of the last finished hand ("回放", disabled when the history has
// none), back to the level map. Leaving a running hand goes through the menu's leave
// dialog (GameMenu::ShowFleeMessage); leaving a finished one, or one the human
// has won, is free. Created and held by the in-game menu.
#pragma once

#include <string_view>

#include <memory>

#include "Classes/Layer/MenuWidgets.h"

class GameMenu;

class GamePause : public menu_ui::ModalLayer {
public:
    std::string_view ClassName() const override { return "GamePause"; }
    static std::unique_ptr<GamePause> create(GameMenu* menu);
    explicit GamePause(GameMenu* menu);

    // Title, progress and coins from the stored data.
    void Renew();
    // Pauses the game (director and table) and shows itself.
    void Pause();

    virtual void menuResumeCallback();
    virtual void menuReGKCallback();
    virtual void menuBackToGKMenuCallback();
    // "回放": the last finished hand of the history in the replay viewer.
    virtual void menuReplayCallback();
    engine::MenuItem* ReplayButton() const { return replay_; }

    // Resumes and goes to the level map.
    void handleBackToGuankaMenu();
    // After a confirmed leave: restarts with coins; without, clears the level
    // (new opponents, zero totals) and goes to the level map.
    void handleRestartGuanka();

    void SetPlaying(bool playing) { playing_ = playing; }
    void SetStatus(int status) { status_ = status; }

    const std::string& TitleText() const;
    const std::string& ProgressText() const;
    const std::string& CoinText() const;

private:
    void Build();
    GameMenu* menu_;
    engine::Label* title_ = nullptr;
    engine::Label* progress_ = nullptr;
    engine::Label* coins_ = nullptr;
    engine::MenuItem* replay_ = nullptr;
    bool playing_ = false;
    int status_ = 0;
};
