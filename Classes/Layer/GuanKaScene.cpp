/*
 * Holds the three panels of the level-map scene and the buttons that switch between them. Build
 * creates all panels at once, so switching changes visibility and touch and a list keeps its state
 * while hidden. Show is the single switch after that, reached from the list buttons and from
 * onBack. The map layer calls back into the scene for the back key and to hide the buttons around
 * its dialog.
 */
#include "Classes/Layer/GuanKaScene.h"

#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/GameCjLayer.h"
#include "Classes/Layer/GkInfoLayer.h"
#include "Classes/Layer/GuanKaLayer.h"
#include "Classes/Layer/MenuScene.h"
#include "Classes/Layer/ScreenGeometry.h"
#include "engine/audio/Audio.h"
#include "engine/settings/SettingsStore.h"

using engine::Director;
namespace keys = settings_keys;

GuanKaScene::GuanKaScene() = default;

std::unique_ptr<GuanKaScene> GuanKaScene::create() {
    auto scene = std::make_unique<GuanKaScene>();
    scene->Build();
    return scene;
}

void GuanKaScene::Build() {
    // Done before the scene loads its own pictures, which no sprite uses yet.
    engine::TextureCache::Instance().RemoveUnusedTextures();
    engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile("Image/GK_new/guanka.plist");
    const engine::Size win = Director::Instance().WinSize();
    const float W = win.width, H = win.height;

    auto background = engine::Sprite::Create("Image/GK_new/gk_bg.png");
    background->SetPosition(screen_geometry::Centre(win));
    AddChild(std::move(background), 0);

    map_ = AddChild(GuanKaLayer::create(), 1);
    cj_ = AddChild(GameCjLayer::create(), 1);
    info_ = AddChild(GkInfoLayer::create(), 1);
    // The map is left out, so it is the panel seen first. A hidden panel must not take touches
    // either, as the three lie over each other at the same z-order.
    for (engine::Layer* panel : {static_cast<engine::Layer*>(cj_), static_cast<engine::Layer*>(info_)}) {
        panel->SetVisible(false);
        panel->SetTouchEnabled(false);
    }

    auto menu = engine::Menu::Create();
    // The column follows the window's centre: x is about 857 at a width of 960 and about 936 at
    // 1136.
    const float x = (0.5f * W + 480.0f) * 0.893f;
    struct Button {
        const char* normal;
        const char* pressed;
        float y;
        void (GuanKaScene::*callback)(engine::MenuItem*);
    } buttons[] = {{"gk_cj.png", "gk_cj_2.png", 0.66f, &GuanKaScene::menuCjSceneCallback},
                   {"gk_gksm.png", "gk_gksm_2.png", 0.42f, &GuanKaScene::menuGkInfoSceneCallback},
                   {"gk_return.png", "gk_return_2.png", 0.18f, &GuanKaScene::menuBackCallback}};
    for (const Button& button : buttons) {
        auto item = engine::MenuItemSprite::CreateWithFrames(
            button.normal, button.pressed, {},
            [this, callback = button.callback](engine::MenuItem* pressed) { (this->*callback)(pressed); });
        item->SetPosition(x, button.y * H);
        menu->AddItem(std::move(item));
    }
    menu->SetPosition(0.0f, 0.0f);
    buttons_ = AddChild(std::move(menu), 3);

    engine::SettingsStore& store = engine::SettingsStore::Shared();
    engine::AudioEngine& audio = engine::AudioEngine::Instance();
    // Volumes are stored as percentages, so 70 becomes 0.7 and a missing setting means full
    // volume. They are set before the music starts.
    audio.SetBackgroundMusicVolume(float(store.GetInt(keys::kMusicVolume, 100)) * 0.01f);
    audio.SetEffectsVolume(float(store.GetInt(keys::kEffectVolume, 100)) * 0.01f);
    audio.PlayBackgroundMusic(MenuScene::kMusic, true);
}

// Expects one of the three panels; any other pointer would hide them all.
void GuanKaScene::Show(engine::Layer* panel) {
    for (engine::Layer* each : {static_cast<engine::Layer*>(map_), static_cast<engine::Layer*>(cj_),
                                static_cast<engine::Layer*>(info_)}) {
        each->SetVisible(each == panel);
        each->SetTouchEnabled(each == panel);
    }
}

void GuanKaScene::menuCjSceneCallback(engine::MenuItem*) { Show(cj_); }
void GuanKaScene::menuGkInfoSceneCallback(engine::MenuItem*) { Show(info_); }
void GuanKaScene::menuBackCallback(engine::MenuItem*) { onBack(); }

void GuanKaScene::onBack() {
    // The map's visibility tells where the player is: shown, the next step back is the main menu;
    // hidden, a list is up and the map returns.
    if (map_->IsVisible()) {
        MenuScene::GoToMenu();
        return;
    }
    Show(map_);
}

void GuanKaScene::setButtonVisible(bool visible) { buttons_->SetVisible(visible); }
