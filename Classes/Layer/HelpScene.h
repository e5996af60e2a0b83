// HelpScene: the help screen, the two pages of "help.xml" scrolled by
// dragging.
//
// The pages (GameHelp) scroll vertically between y = 0 (the top of the first
// page at the top of the screen) and 2200 - H; released past either end they
// are put there in the same frame, otherwise they glide on (ListScroller).
// The lower-right button and the back key return to the main menu.
#pragma once

#include <memory>
#include <string_view>

#include "Classes/Layer/ListScroller.h"
#include "engine/scene/SceneGraph.h"

class GameHelp;

class HelpScene : public engine::Layer {
public:
    std::string_view ClassName() const override { return "HelpScene"; }
    static std::unique_ptr<engine::Scene> scene();

    void menuBackCallback(engine::MenuItem* item);
    void OnKeyBackClicked() override;
    // Enter is the screen's confirm button.
    bool OnKeyPressed(engine::KeyCode code) override;

    GameHelp* Content() const { return content_; }
    const ListScroller& Scroller() const { return scroller_; }

    bool OnTouchBegan(engine::Touch& touch) override;
    void OnTouchMoved(engine::Touch& touch) override;
    void OnTouchEnded(engine::Touch& touch) override;
    void OnTouchCancelled(engine::Touch& touch) override;
    void OnExit() override;

    HelpScene();

private:
    void Build();
    engine::Sprite* background_ = nullptr;  // a child, released when the screen is left
    GameHelp* content_ = nullptr;           // a child
    ListScroller scroller_{0.0f};           // the ends are applied at once
};
