/*
 * Assembles the main menu in a single Build pass and then reacts to buttons, keys and a repeating
 * coin check. Build loads the sheet first, adds the dialogs under fixed tags, and applies the
 * daily gift before it creates the coin label. Later code finds the dialogs and the shop again by
 * those tags and copes with their absence. Keys are offered to the overlays in a fixed order, and
 * the menu itself acts only when none of them takes the key. The quit question answers through a
 * small helper child, which passes the choice back to the menu.
 */
#include "Classes/Layer/MenuScene.h"

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/GameConfigs.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/CStoreLayer.h"
#include "Classes/Layer/GameMessage.h"
#include "Classes/Layer/GameStatsLayer.h"
#include "Classes/Layer/HelpScene.h"
#include "Classes/Layer/LoadingScene.h"
#include "Classes/Layer/ScreenGeometry.h"
#include "Classes/Layer/SetScene.h"
#include "Classes/Platform/PlatformHandler.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

using engine::Director;
namespace keys = settings_keys;

namespace {

// Hands the quit question's answers to the menu; an undrawn child of it.
class QuitAnswers : public ParentLayer {
public:
    // The plain pointer stays valid because the helper is a child of the menu it points to and
    // goes when the menu goes.
    explicit QuitAnswers(MenuScene* menu) : menu_(menu) { SetVisible(false); }
    void onCancel(MessageType type) override { menu_->onCancel(type); }
    void onConfirm(MessageType type) override { menu_->onConfirm(type); }

private:
    MenuScene* menu_;
};

}  // namespace

std::unique_ptr<engine::Scene> MenuScene::scene() {
    auto scene = std::make_unique<engine::Scene>();
    auto menu = std::make_unique<MenuScene>();
    // Ownership moves into the scene here; the returned plain pointer is what remains to call
    // Build with.
    MenuScene* raw = scene->AddChild(std::move(menu));
    raw->Build();
    return scene;
}

void MenuScene::GoToMenu() {
    // A paused director would leave the next screen frozen.
    Director::Instance().Resume();
    Director::Instance().ReplaceScene(scene());
}

MenuScene::MenuScene() = default;

std::optional<LocalTime> MenuScene::CurrentTime() {
    std::optional<LocalTime> now = ReadLocalClock();
    if (now)
        engine::DebugLog("%d年，%d月，%d日，%d时，%d分，%d秒", now->year, now->month, now->day, now->hour, now->minute,
                         now->second);
    return now;
}

// Days of the month start at 1, so 0 cannot be mistaken for a real day.
int MenuScene::CurrentTimeNow() {
    std::optional<LocalTime> now = CurrentTime();
    return now ? now->day : 0;
}

void MenuScene::Build() {
    SetKeypadEnabled(true);
    // Has to come before the buttons and the avatar below, which name frames from the sheet.
    engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile(kSheet);

    auto dialog = GameMessage::create(nullptr);
    AddChild(std::move(dialog), 6, kDialogTag);
    // The helper is added first because the quit question is created with a pointer to it. The
    // gift dialog above gets no receiver, so its answers do not come back to this menu.
    ParentLayer* answers = AddChild(std::make_unique<QuitAnswers>(this), 0);
    AddChild(GameMessage::create(answers), 7, kQuitTag);

    const engine::Size win = Director::Instance().WinSize();
    const float w = win.width, h = win.height;
    engine::DebugLog("WinSize:%f,%f", w, h);

    auto background = engine::Sprite::Create("Image/Menu_new/frame_mainmenu.jpg");
    background->SetPosition(screen_geometry::Centre(win));
    AddChild(std::move(background), 0);

    auto menu = engine::Menu::Create();
    // Coordinates are fractions of the window: in one of 960 by 640, the pair 0.5 and 0.30 gives x
    // 480 and y 192. The inner function copies this and the callback because it runs long after
    // Build has returned; the outer one may hold references, as it is used only here.
    auto item = [&](const char* normal, const char* pressed, float x, float y, void (MenuScene::*callback)(engine::MenuItem*)) {
        auto button = engine::MenuItemSprite::CreateWithFrames(normal, pressed, {},
                                                               [this, callback](engine::MenuItem* pressedItem) {
                                                                   (this->*callback)(pressedItem);
                                                               });
        // With the anchor at the bottom middle, the y fraction fixes a button's lower edge
        // whatever the height of its picture.
        button->SetAnchorPoint({0.5f, 0.0f});
        button->SetPosition(x * w, y * h);
        menu->AddItem(std::move(button));
    };
    item("djcg1_x.png", "djcg2_x.png", 0.5f, 0.30f, &MenuScene::menuSingleSceneCallback);
    item("gameset1_x.png", "gameset2_x.png", 0.25f, 0.15f, &MenuScene::menuSetSceneCallback);
    item("help_x.png", "help_2_x.png", 0.75f, 0.15f, &MenuScene::menuHelpSceneCallback);
    item("gameshop1_x.png", "gameshop1_x.png", 0.5f, 0.05f, &MenuScene::menuStoreCallback);
    // The statistics button sits between the shop and the level button, clear of both.
    item("stats_x.png", "stats_2_x.png", 0.5f, 0.18f, &MenuScene::menuStatsCallback);
    // At the origin, the item positions worked out above are window positions too.
    menu->SetPosition(0, 0);
    AddChild(std::move(menu), 1);

    const PLAYER user = CommonFunction::GetUser();
    // An ID of 0 means there is no user to show, and the menu then has no child under kAvatarTag.
    if (user.nID != 0) {
        auto avatar = engine::Sprite::CreateWithFrameName(user.szIco);
        avatar->SetPosition(0.28f * w, 0.57f * h);
        AddChild(std::move(avatar), 2, kAvatarTag);
    }

    // The daily gift, then the first start: a fresh install shows the gift and ends with 3000.
    grants_ = DailyGift::Apply(CurrentTime());
    if (grants_.dailyGift)
        if (GameMessage* shown = Dialog()) shown->SetMessageType(MSG_DAILY_GIFT);

    // The balance, beside the shop that adds to it; the shop's rewards change it while the menu shows.
    auto coins = engine::Label::Create("", "Thonburi", 26);
    coins->SetAnchorPoint({0.0f, 0.5f});
    coins->SetPosition(0.5f * w + 120.0f, 0.05f * h + 31.0f);
    coins->SetColor({255, 220, 90});
    coinLabel_ = AddChild(std::move(coins), 2);
    // Fills the label at once; otherwise it would stay empty until the first scheduled check.
    RefreshCoins();
    // The balance is polled ten times a second, so code that changes the stored coins need not
    // know about this label.
    Schedule("RefreshCoins", [this](float) { RefreshCoins(); }, 0.1f);

    engine::SettingsStore& store = engine::SettingsStore::Shared();
    // A damaged save file found at start: the player is told once where it went.
    if (const std::string aside = store.TakeMovedAsideNotice(); !aside.empty()) {
        auto notice = GameMessage::create(nullptr);
        notice->ShowStoreMovedAside(aside);
        AddChild(std::move(notice), 8, kStoreNoticeTag);
    }
    engine::AudioEngine& audio = engine::AudioEngine::Instance();
    // Volumes are stored as percentages and the engine gets fractions: 70 becomes 0.7, and a
    // missing entry counts as 100. Both are set before the music starts, so it begins at the
    // chosen level.
    audio.SetBackgroundMusicVolume(float(store.GetInt(keys::kMusicVolume, 100)) * 0.01f);
    audio.SetEffectsVolume(float(store.GetInt(keys::kEffectVolume, 100)) * 0.01f);
    audio.PlayBackgroundMusic(kMusic, true);

    // The count goes up with each menu built; its result decides whether this visit shows an
    // advertisement.
    if (GameConfigs::getInstance()->CountScreenForInterstitial(InterstitialScreen::Main))
        PlatformHandler::getInstance()->showInterstitialAd();
}

// Gives nullptr both when no child has the tag and when the child is of another type, so callers
// test the result each time.
GameMessage* MenuScene::Dialog() const { return dynamic_cast<GameMessage*>(GetChildByTag(kDialogTag)); }

CStoreLayer* MenuScene::Store() const { return dynamic_cast<CStoreLayer*>(GetChildByTag(kStoreTag)); }

// No Resume is needed here, since ReplaceWithLoading does it before it replaces the scene.
void MenuScene::menuSingleSceneCallback(engine::MenuItem*) { LoadingScene::ReplaceWithLoading(TARGET_GUANKA); }

void MenuScene::menuSetSceneCallback(engine::MenuItem*) {
    Director::Instance().Resume();
    Director::Instance().ReplaceScene(SetScene::scene());
}

void MenuScene::menuHelpSceneCallback(engine::MenuItem*) {
    Director::Instance().Resume();
    Director::Instance().ReplaceScene(HelpScene::scene());
}

void MenuScene::menuStatsCallback(engine::MenuItem*) { Director::Instance().ReplaceScene(GameStatsLayer::scene()); }

void MenuScene::menuStoreCallback(engine::MenuItem*) {
    // One shop at a time: a second would pay one video twice.
    if (Store()) return;
    AddChild(CStoreLayer::create(), 999, kStoreTag);
}

GameMessage* MenuScene::StoreNotice() const {
    return dynamic_cast<GameMessage*>(GetChildByTag(kStoreNoticeTag));
}

GameMessage* MenuScene::QuitDialog() const { return dynamic_cast<GameMessage*>(GetChildByTag(kQuitTag)); }

void MenuScene::RefreshCoins() {
    const int coins = engine::SettingsStore::Shared().GetInt(keys::kCoin, 0);
    // shownCoins_ starts at -1, so the first call writes the text even for a balance of 0. After
    // that the label is touched only when the number differs.
    if (coins == shownCoins_) return;
    shownCoins_ = coins;
    coinLabel_->SetString("金币：" + std::to_string(coins));
}

void MenuScene::OnKeyBackClicked() {
    // An open shop takes the key whatever it does with it, so nothing beneath it reacts.
    if (CStoreLayer* shop = Store()) {
        shop->BackKey();
        return;
    }
    // BackKey tells whether the dialog used the key. The order is notice, gift, quit question, and
    // the first one to answer true ends the search.
    if (GameMessage* notice = StoreNotice(); notice && notice->BackKey()) return;
    if (GameMessage* gift = Dialog(); gift && gift->BackKey()) return;
    if (GameMessage* quit = QuitDialog(); quit && quit->BackKey()) return;
    if (PlatformHandler::IsPhone()) {
        // A phone's back key leaves at once, as every app there does.
        engine::DebugLog("MenuScene: back key, the application ends");
        Director::Instance().End();
        return;
    }
    engine::DebugLog("MenuScene: back key, asking before the application ends");
    // Reached only when the question did not take the key above, so a second press while it shows
    // cancels it instead of asking again.
    if (GameMessage* quit = QuitDialog()) quit->SetMessageType(MSG_QUIT_GAME);
}

bool MenuScene::OnKeyPressed(engine::KeyCode code) {
    // Escape is left to the back key.
    if (code != engine::KeyCode::Enter) return false;
    // The shop's answer is final even when it is false: Enter does not reach a dialog behind an
    // open shop.
    if (CStoreLayer* shop = Store()) return shop->ConfirmKey();
    if (GameMessage* notice = StoreNotice(); notice && notice->ConfirmKey()) return true;
    if (GameMessage* gift = Dialog(); gift && gift->ConfirmKey()) return true;
    GameMessage* quit = QuitDialog();
    return quit && quit->ConfirmKey();
}

// The question is hidden, not removed, because the next back key looks it up by its tag and shows
// it again.
void MenuScene::onCancel(MessageType type) {
    if (type == MSG_QUIT_GAME)
        if (GameMessage* quit = QuitDialog()) quit->SetVisible(false);
}

void MenuScene::onConfirm(MessageType type) {
    // Other kinds of message are ignored, so confirming one of them cannot end the application.
    if (type != MSG_QUIT_GAME) return;
    engine::DebugLog("MenuScene: quitting confirmed, the application ends");
    Director::Instance().End();
}
