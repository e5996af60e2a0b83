/*
 * Builds the screen for one hand in layers, the background and the level's name at depth 1 and the
 * table controller above them at depth 2, and drops the two backdrop textures from the cache again
 * on exit.
 */
#include "Classes/Layer/GameCScene.h"

#include <string>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/GameDesk.h"
#include "Classes/Layer/LoadingScene.h"
#include "engine/assets/Texture.h"
#include "engine/settings/SettingsStore.h"

std::unique_ptr<GameCScene> GameCScene::create() {
    auto scene = std::make_unique<GameCScene>();
    scene->init();
    return scene;
}

void GameCScene::RegisterScene() {
    LoadingScene::SetSceneFactory(TARGET_GAME, []() -> std::unique_ptr<engine::Scene> { return create(); });
}

bool GameCScene::init() {
    SetTag(kTag);
    // The previous screen's pictures go before the table's come in.
    engine::TextureCache::Instance().RemoveUnusedTextures();
    engine::Director& director = engine::Director::Instance();
    const engine::Size win = director.WinSize();
    // Both file names are kept in members because OnExit needs the same strings to remove the
    // textures.
    background_ = CommonFunction::isIpad() ? "Image/bg_new/bg_ipad.jpg" : "Image/bg_new/bg.jpg";
    auto background = engine::Sprite::Create(background_);
    background->SetPosition(win.width / 2, win.height / 2);
    AddChild(std::move(background), 1);

    // The level number selects the picture by its file name, with level 1 when none is stored:
    // level 7 loads bg_gk_name_7.png.
    const int level = engine::SettingsStore::Shared().GetInt(settings_keys::kCurrentGuanKa, 1);
    levelName_ = "Image/bg_new/bg_gk_name_" + std::to_string(level) + ".png";
    auto name = engine::Sprite::Create(levelName_);
    name->SetPosition(0.5f * win.width, 0.425f * win.height);
    AddChild(std::move(name), 1);

    desk_ = AddChild(GameDesk::create(), 2, GameDesk::kTag);
    return true;
}

void GameCScene::OnExit() {
    Scene::OnExit();
    engine::TextureCache::Instance().RemoveTexture(background_);
    engine::TextureCache::Instance().RemoveTexture(levelName_);
}
