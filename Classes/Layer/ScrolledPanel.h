// ScrolledPanel: the base of the level-map scene's list panels (the
// achievement list, GameCjLayer, and the level information, GkInfoLayer).
//
// A panel shows one long list node in the level map's frame under a title
// picture, scrolls it with a ListScroller fed from the panel's own touches
// (priority 0, swallowed) and a call every frame, and lets the list rest
// between 0 and its height less the frame's window. The panels' shared
// geometry, as fractions of the window, lives here; positions only one panel
// uses stay with it.
#pragma once

#include <memory>

#include "Classes/Layer/ListScroller.h"
#include "engine/scene/SceneGraph.h"

class ScrolledPanel : public engine::Layer {
public:
    // The sheet of the level map's pictures and the frame, centred on the window.
    static constexpr const char* kSheet = "Image/GK_new/guanka.plist";
    static constexpr const char* kFramePicture = "Image/GK_new/gk_kuang.png";
    // The title picture's centre, above the frame.
    static constexpr float kTitleX = 0.5f, kTitleY = 0.925f;
    // The height of the frame's window the list scrolls in.
    static constexpr float kWindowHeight = 0.69f;

    // The largest y of the list node (0 for a list that fits).
    float MaxY() const { return scroller_.Highest(); }
    const ListScroller& Scroller() const { return scroller_; }

    bool OnTouchBegan(engine::Touch& touch) override;
    void OnTouchMoved(engine::Touch& touch) override;
    void OnTouchEnded(engine::Touch& touch) override;
    void OnTouchCancelled(engine::Touch& touch) override;

protected:
    // Takes touches and loads the sheet; first of a panel's building.
    void OpenPanel();
    // Adds the list node (z 1) and lets it scroll over `height`.
    template <class List>
    List* HoldList(std::unique_ptr<List> list, float height) {
        List* held = AddChild(std::move(list), 1);
        HoldScrolled(held, height);
        return held;
    }
    // Adds the title (z 3) and the frame (z 2, tag 2) and starts the scrolling; last of a panel's building.
    void ClosePanel(const char* titleFrame);

private:
    void HoldScrolled(engine::Node* list, float height);

    ListScroller scroller_;
};
