/*
 * Puts the settings screen together as a scene with one layer, in which the dialog lies above the
 * background, and sends both the back key and Enter to the dialog's own return callback.
 */
#include "Classes/Layer/SetScene.h"

#include "Classes/Layer/GameSet.h"

std::unique_ptr<engine::Scene> SetScene::scene() {
    auto scene = std::make_unique<engine::Scene>();
    scene->AddChild(std::make_unique<SetScene>());
    return scene;
}

SetScene::SetScene() {
    engine::TextureCache::Instance().RemoveUnusedTextures();
    engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile("Image/Menu_new/menu.plist");
    auto background = engine::Sprite::Create("Image/bg_new/bg.jpg");
    background->SetAnchorPoint({0.0f, 0.0f});
    background->SetPosition(0, 0);
    // AddChild takes over the ownership; background_ and gameSet_ are plain pointers to children
    // that the layer keeps alive.
    background_ = AddChild(std::move(background), 0);
    gameSet_ = AddChild(GameSet::create(0), 1);
    gameSet_->ShowGameSet(GAMESET_FROM_SETTINGS);
    SetKeypadEnabled(true);
}

void SetScene::OnKeyBackClicked() { gameSet_->menuBackCallback(); }

bool SetScene::OnKeyPressed(engine::KeyCode code) {
    // The dialog's one button is its confirm; Escape is left to the back key.
    if (code != engine::KeyCode::Enter) return false;
    gameSet_->menuBackCallback();
    return true;
}

SetScene::~SetScene() = default;
