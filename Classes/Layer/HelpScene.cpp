/*
 * Builds the help screen: a background, a corner button and a clipped window behind which the help
 * pages move up and down. scene() makes the scene and calls Build, which adds the children and the
 * touch handling; touches then go to the scroller, which moves the page node, and the scheduled
 * "scroll" call carries a glide on after the release. The button, the back key and Enter all end
 * in MenuScene::GoToMenu.
 */
#include "Classes/Layer/HelpScene.h"

#include "Classes/Layer/GameHelp.h"
#include "Classes/Layer/MenuScene.h"
#include "Classes/Layer/ScreenGeometry.h"

using engine::Director;

namespace {
// From the window's edges to the inside of the background's wooden frame.
constexpr float kFrameInset = 16.0f;
}  // namespace

// Build runs after AddChild, so the layer already belongs to the scene when it is filled.
std::unique_ptr<engine::Scene> HelpScene::scene() {
    auto scene = std::make_unique<engine::Scene>();
    HelpScene* help = scene->AddChild(std::make_unique<HelpScene>());
    help->Build();
    return scene;
}

HelpScene::HelpScene() = default;

void HelpScene::Build() {
    engine::TextureCache::Instance().RemoveUnusedTextures();
    SetKeypadEnabled(true);
    const engine::Size win = Director::Instance().WinSize();
    const float W = win.width, H = win.height;

    auto background = engine::Sprite::Create("Image/bg_new/bg.jpg");
    background->SetAnchorPoint({0.0f, 0.0f});
    background->SetPosition(0.0f, 0.0f);
    background_ = AddChild(std::move(background), 1);

    auto menu = engine::Menu::Create();
    auto back = engine::MenuItemSprite::CreateWithFiles("Image/Menu_new/confirm.png", "Image/Menu_new/confirm.png", {},
                                                        [this](engine::MenuItem* item) { menuBackCallback(item); });
    back->SetPosition(screen_geometry::CornerButton(win));
    menu->AddItem(std::move(back));
    menu->SetPosition(0.0f, 0.0f);
    AddChild(std::move(menu), 2);

    // The pages scroll inside the background's frame: drawn only within it,
    // never over its wooden border.
    auto window = std::make_unique<engine::Node>();
    // The inset comes off twice because the clip takes a size, not a far corner: a window of 960
    // by 640 leaves 928 by 608.
    window->SetClip({kFrameInset, kFrameInset, W - 2 * kFrameInset, H - 2 * kFrameInset});
    engine::Node* pages = AddChild(std::move(window), 1);
    content_ = pages->AddChild(GameHelp::create());
    scroller_.SetList(content_);
    // 2 x 1100 units of pages, of which the window shows H.
    scroller_.SetBounds(0.0f, 2.0f * 1100.0f - H);

    SetTouchEnabled(true);
    SetTouchPriority(0);
    SetTouchSwallows(true);
    Schedule("scroll", [this](float) { scroller_.Frame(); });
}

void HelpScene::menuBackCallback(engine::MenuItem*) { MenuScene::GoToMenu(); }

void HelpScene::OnKeyBackClicked() { MenuScene::GoToMenu(); }

bool HelpScene::OnKeyPressed(engine::KeyCode code) {
    if (code != engine::KeyCode::Enter) return false;
    MenuScene::GoToMenu();
    return true;
}

bool HelpScene::OnTouchBegan(engine::Touch& touch) {
    scroller_.Began(touch.Location().y);
    return true;
}

void HelpScene::OnTouchMoved(engine::Touch& touch) { scroller_.Moved(touch.Location().y); }
void HelpScene::OnTouchEnded(engine::Touch& touch) { scroller_.Ended(touch.Location().y); }
// A cancelled touch counts as a release, so pages pulled past an end still go back.
void HelpScene::OnTouchCancelled(engine::Touch& touch) { scroller_.Ended(touch.Location().y); }

// The pointer is cleared with the removal, so a second exit cannot remove the same sprite again.
void HelpScene::OnExit() {
    if (background_) RemoveChild(background_);
    background_ = nullptr;
    engine::Layer::OnExit();
}
