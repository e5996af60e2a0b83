/*
 * Builds a framed, scrolling list in a fixed order: OpenPanel loads the sheet, HoldScrolled sets
 * the scroll range, and ClosePanel adds title and frame and starts the scrolling. Touches pass
 * only their y to scroller_.
 */
#include "Classes/Layer/ScrolledPanel.h"
#include "Classes/Layer/ScreenGeometry.h"

void ScrolledPanel::OpenPanel() {
    SetTouchEnabled(true);
    SetTouchPriority(0);
    SetTouchSwallows(true);
    // Loaded here because ClosePanel later looks the title up by frame name.
    engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile(kSheet);
}

void ScrolledPanel::HoldScrolled(engine::Node* list, float height) {
    scroller_.SetList(list);
    // In a window 640 high, a list of 900 can rise to 900 - 0.69 * 640 = 458.4.
    const engine::Size win = engine::Director::Instance().WinSize();
    // A list shorter than its window rests at 0 (ListScroller keeps the bound at 0).
    scroller_.SetBounds(0.0f, height - kWindowHeight * win.height);
}

void ScrolledPanel::ClosePanel(const char* titleFrame) {
    const engine::Size win = engine::Director::Instance().WinSize();
    auto title = engine::Sprite::CreateWithFrameName(titleFrame);
    title->SetPosition(kTitleX * win.width, kTitleY * win.height);
    AddChild(std::move(title), 3);
    auto frame = engine::Sprite::Create(kFramePicture);
    frame->SetPosition(screen_geometry::Centre(win));
    AddChild(std::move(frame), 2, 2);

    Schedule("scroll", [this](float) { scroller_.Frame(); });
}

bool ScrolledPanel::OnTouchBegan(engine::Touch& touch) {
    // Takes the touch wherever it lands, with no hit test.
    scroller_.Began(touch.Location().y);
    return true;
}

void ScrolledPanel::OnTouchMoved(engine::Touch& touch) { scroller_.Moved(touch.Location().y); }
void ScrolledPanel::OnTouchEnded(engine::Touch& touch) { scroller_.Ended(touch.Location().y); }
// A cancelled touch ends the drag just as a lifted finger does.
void ScrolledPanel::OnTouchCancelled(engine::Touch& touch) { scroller_.Ended(touch.Location().y); }
