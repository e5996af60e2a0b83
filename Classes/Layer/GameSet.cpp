/*
 * Builds the settings dialog from the stored options and writes taps on its boxes back to the
 * settings store. initWithGameType() lays out the sliders and boxes and keeps raw pointers to
 * them; ShowGameSet() later makes the finished dialog visible and notes where it was opened from.
 * Taps end in ToggleOne() for an independent option, in TogglePair() for two that exclude each
 * other, or in the silent-mode handler, which works on the sliders. Because the options are read
 * while building, a change made elsewhere afterwards does not reach the boxes until the dialog is
 * built again.
 */
#include "Classes/Layer/GameSet.h"

#include <algorithm>

#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/LoadingScene.h"
#include "Classes/Layer/TouchBands.h"
#include "Classes/Sprite/SelectSprite.h"
#include "Classes/Sprite/SetProgress.h"
#include "engine/settings/SettingsStore.h"

using engine::Director;
namespace keys = settings_keys;

namespace {
engine::SettingsStore& Store() { return engine::SettingsStore::Shared(); }
}  // namespace

std::unique_ptr<GameSet> GameSet::create(int gameType) {
    auto dialog = std::make_unique<GameSet>();
    dialog->initWithGameType(gameType);
    return dialog;
}

GameSet::GameSet() : menu_ui::ModalLayer({0, 0, 0, 150}, touch_bands::kGameSet) {}

bool GameSet::initWithGameType(int gameType) {
    gameType_ = gameType;
    // Lets the dialog be built again; the slider and box pointers kept from before are all
    // replaced further down.
    RemoveAllChildren();
    const engine::Size win = Director::Instance().WinSize();
    const float w = win.width, h = win.height;
    menu_ui::EnsureFrames("set_checkbox_bj.png", "Image/Menu_new/menu.plist");

    auto background = engine::Sprite::Create(menu_ui::IsTablet() ? "Image/Menu_new/frame_set_ipad.png"
                                                                 : "Image/Menu_new/frame_set.png");
    background->SetPosition(w * 0.5f, h * 0.5f);
    // Kept before the background is moved into the layer. Rows are placed as fractions of this
    // height from the window's centre, columns as fractions of the window's width.
    const float H = background->ContentSize().height;
    AddChild(std::move(background), 0);

    engine::Menu* menu = AddControls(2);
    auto back = menu_ui::FrameButton("return.png", "return_2.png", [this](engine::MenuItem*) { menuBackCallback(); });
    // Inside the frame: the last row's right-hand place.
    back->SetPosition(w * 0.75f, h * 0.5f - 0.4231f * H);
    returnItem_ = menu->AddItem(std::move(back));

    auto label = [&](const char* frame, float x, float y) {
        auto sprite = engine::Sprite::CreateWithFrameName(frame);
        sprite->SetPosition(x, y);
        AddChild(std::move(sprite), 1);
    };
    auto slider = [&](int type, float y) {
        auto progress = SetProgress::create();
        // Derived from the dialog's own band, so the sliders follow if that band changes.
        progress->SetTouchPriority(touch_bands::Controls(Band()));
        progress->SetPosition(w * 0.52f, y);
        progress->SetProgressType(type);
        return AddChild(std::move(progress), 1);
    };
    label("set_yy.png", w * 0.3f, h * 0.5f + 0.3f * H);
    music_ = slider(PROGRESS_MUSIC, h * 0.5f + 0.3f * H);
    label("set_yx.png", w * 0.3f, h * 0.5f + 0.2f * H);
    effect_ = slider(PROGRESS_EFFECT, h * 0.5f + 0.2f * H);

    // One entry of the layout table. With a frame 520 high, a dy of 0.0769 puts the row about 40
    // above the centre and -0.0231 about 12 below it, so these rows lie 0.1 of the height apart.
    struct BoxPlace {
        Box box;
        const char* frame;
        float labelX, boxX, dy;
        bool on;
        void (GameSet::*callback)();
    };
    // Silent mode has no stored flag of its own: the box is ticked when the stored effects volume
    // is 0, whatever the music volume is.
    const bool silent = Store().GetInt(keys::kEffectVolume, 100) == 0;
    // The second argument of each GetBool is what a player who never touched the option gets. The
    // pair kCbz and kJjy starts as opposites this way, which TogglePair() then keeps.
    const BoxPlace places[] = {
        {kSdms, "set_sdms.png", 0.5875f, 0.6937f, 0.0769f, silent, &GameSet::menuSetSdmsCallback},
        {kXzdq, "set_xzdq.png", 0.325f, 0.4312f, -0.0231f, Store().GetBool(keys::kDingQue, keys::kDingQueDefault),
         &GameSet::menuSetXzdqCallback},
        {kPtxz, "set_ptxz.png", 0.5875f, 0.6937f, -0.0231f, Store().GetBool(keys::kPlainRules, false),
         &GameSet::menuSetPtxzCallback},
        {kCbz, "set_cbz.png", 0.335f, 0.4312f, -0.1231f, Store().GetBool(keys::kChengBao, false),
         &GameSet::menuSetCbzCallback},
        {kJjy, "set_jjy.png", 0.5975f, 0.6937f, -0.1231f, Store().GetBool(keys::kJiaJiaYou, true),
         &GameSet::menuSetJjyCallback},
        {kSfqh, "set_sfqh.png", 0.325f, 0.4312f, -0.2231f, Store().GetBool(keys::kThreeFan, false),
         &GameSet::menuSetSfqhCallback},
        {kZmjd, "set_zmjd.png", 0.5875f, 0.6937f, -0.2231f, Store().GetBool(keys::kZiMoJiaDi, true),
         &GameSet::menuSetZmjdCallback},
    };
    for (const BoxPlace& place : places) {
        const float y = h * 0.5f + place.dy * H;
        label(place.frame, w * place.labelX, y);
        auto box = SelectSprite::selectWithFrameName("set_checkbox_bj.png");
        box->setSelectDisplay(place.on ? SELECT_ON : SELECT_OFF);
        // Taken before the sprite is moved into the menu item, which owns it from then on; boxes_
        // only points at it so that a tap can change the picture.
        boxes_[place.box] = box.get();
        // Copied out of the table, because the lambda outlives both the loop and the local array.
        auto callback = place.callback;
        auto item = engine::MenuItemSprite::Create(std::move(box), nullptr, nullptr,
                                                   [this, callback](engine::MenuItem*) { (this->*callback)(); });
        item->SetPosition(w * place.boxX, y);
        boxItems_[place.box] = menu->AddItem(std::move(item));
    }
    // The waits panel switch, a text label in the free place left of silent mode.
    {
        const float y = h * 0.5f + 0.0769f * H;
        auto text = menu_ui::MakeLabel("听牌提示", "Thonburi", 25.0f, engine::Color3B{255, 236, 200});
        text->SetPosition(w * 0.325f, y);
        AddChild(std::move(text), 1);
        auto box = SelectSprite::selectWithFrameName("set_checkbox_bj.png");
        box->setSelectDisplay(Store().GetBool(keys::kTingHint, true) ? SELECT_ON : SELECT_OFF);
        boxes_[kTpts] = box.get();
        auto item = engine::MenuItemSprite::Create(std::move(box), nullptr, nullptr,
                                                   [this](engine::MenuItem*) { menuSetTptsCallback(); });
        item->SetPosition(w * 0.4312f, y);
        boxItems_[kTpts] = menu->AddItem(std::move(item));
    }
    // The tile looks, a row of their own below the rule options, and below
    // them the pace of the rest of a hand the human has won (off: the usual
    // pace, each later win shown; on: the quick finish).
    const struct {
        Box box;
        const char* text;
        const char* name;  // of the box, for scripts
        const char* key;
        float labelX, boxX, dy;
        void (GameSet::*callback)();
    } looks[] = {
        {kQxpm, "清晰牌面", "clear_tiles", keys::kClearTiles, 0.325f, 0.4312f, -0.3231f, &GameSet::menuSetQxpmCallback},
        {kDhpm, "大号牌面", "large_tiles", keys::kLargeTiles, 0.5875f, 0.6937f, -0.3231f, &GameSet::menuSetDhpmCallback},
        {kHhkj, "胡后快进", "quick_finish", keys::kQuickFinish, 0.325f, 0.4312f, -0.4231f,
         &GameSet::menuSetHhkjCallback},
    };
    for (const auto& look : looks) {
        const float y = h * 0.5f + look.dy * H;
        auto text = menu_ui::MakeLabel(look.text, "Thonburi", 25.0f, engine::Color3B{255, 236, 200});
        text->SetPosition(w * look.labelX, y);
        AddChild(std::move(text), 1);
        auto box = SelectSprite::selectWithFrameName("set_checkbox_bj.png");
        box->setSelectDisplay(Store().GetBool(look.key, false) ? SELECT_ON : SELECT_OFF);
        boxes_[look.box] = box.get();
        auto callback = look.callback;
        auto item = engine::MenuItemSprite::Create(std::move(box), nullptr, nullptr,
                                                   [this, callback](engine::MenuItem*) { (this->*callback)(); });
        item->SetPosition(w * look.boxX, y);
        item->SetName(look.name);
        boxItems_[look.box] = menu->AddItem(std::move(item));
    }
    // The table's hint button, right of the effects slider.
    {
        const float y = h * 0.5f + 0.2f * H;
        auto text = menu_ui::MakeLabel("提示", "Thonburi", 25.0f, engine::Color3B{255, 236, 200});
        text->SetPosition(w * 0.735f, y);
        AddChild(std::move(text), 1);
        auto box = SelectSprite::selectWithFrameName("set_checkbox_bj.png");
        box->setSelectDisplay(Store().GetBool(keys::kCoachHint, keys::kCoachHintDefault) ? SELECT_ON : SELECT_OFF);
        boxes_[kJlts] = box.get();
        auto item = engine::MenuItemSprite::Create(std::move(box), nullptr, nullptr,
                                                   [this](engine::MenuItem*) { menuSetJltsCallback(); });
        item->SetPosition(w * 0.785f, y);
        item->SetName("coach_hint");
        boxItems_[kJlts] = menu->AddItem(std::move(item));
    }
    SetVisible(false);
    return true;
}

// Only the origin is noted here, for menuBackCallback(); the store is not read again.
void GameSet::ShowGameSet(int setType) {
    setType_ = setType;
    SetVisible(true);
}

void GameSet::ToggleOne(Box box, const char* key) {
    SelectSprite* sprite = boxes_[box];
    // The displayed state is the source: it is flipped first, and the result is what gets stored.
    sprite->setSelectDisplay(sprite->IsOn() ? SELECT_OFF : SELECT_ON);
    Store().SetBool(key, sprite->IsOn());
}

void GameSet::TogglePair(Box tapped, Box partner, const char* tappedKey, const char* partnerKey) {
    // The partner is set to the opposite rather than flipped, so exactly one of the two is on
    // afterwards, even if both had the same state before. Tapping the option that is on turns it
    // off and the partner on.
    const bool nowOn = !boxes_[tapped]->IsOn();
    boxes_[tapped]->setSelectDisplay(nowOn ? SELECT_ON : SELECT_OFF);
    boxes_[partner]->setSelectDisplay(nowOn ? SELECT_OFF : SELECT_ON);
    engine::SettingsStore::Group group(Store());
    Store().SetBool(tappedKey, nowOn);
    Store().SetBool(partnerKey, !nowOn);
}

void GameSet::menuSetSdmsCallback() {
    SelectSprite* box = boxes_[kSdms];
    box->setSelectDisplay(box->IsOn() ? SELECT_OFF : SELECT_ON);
    if (box->IsOn()) {
        // Kept, so that ending silent mode brings back what the player had chosen.
        Store().SetInt(keys::kMusicVolumeBeforeMute, music_->GetValue());
        Store().SetInt(keys::kEffectVolumeBeforeMute, effect_->GetValue());
        // The sliders go to 0 only after both values are saved; the other way round the old
        // volumes would be lost, as 0 would be saved in their place.
        music_->SetProgressShow(0);
        effect_->SetProgressShow(0);
        return;
    }
    int music = Store().GetInt(keys::kMusicVolumeBeforeMute, 100);
    int effect = Store().GetInt(keys::kEffectVolumeBeforeMute, 100);
    // Ending silent mode is asking for sound: both at 0 before would be none.
    if (music <= 0 && effect <= 0) music = effect = 100;
    // A saved pair of 0 and 40 comes back as it was, 0 and 0 has become 100 and 100, and a stored
    // value outside 0 to 100 is clamped.
    music_->SetProgressShow(std::clamp(music, 0, 100));
    effect_->SetProgressShow(std::clamp(effect, 0, 100));
}

// The tapped box and its key come first, so the two handlers of a pair differ only in that order.
void GameSet::menuSetXzdqCallback() { TogglePair(kXzdq, kPtxz, keys::kDingQue, keys::kPlainRules); }
void GameSet::menuSetPtxzCallback() { TogglePair(kPtxz, kXzdq, keys::kPlainRules, keys::kDingQue); }
void GameSet::menuSetCbzCallback() { TogglePair(kCbz, kJjy, keys::kChengBao, keys::kJiaJiaYou); }
void GameSet::menuSetJjyCallback() { TogglePair(kJjy, kCbz, keys::kJiaJiaYou, keys::kChengBao); }
void GameSet::menuSetSfqhCallback() { ToggleOne(kSfqh, keys::kThreeFan); }
void GameSet::menuSetTptsCallback() { ToggleOne(kTpts, keys::kTingHint); }
void GameSet::menuSetZmjdCallback() { ToggleOne(kZmjd, keys::kZiMoJiaDi); }

void GameSet::menuSetQxpmCallback() {
    ToggleOne(kQxpm, keys::kClearTiles);
    // Called after the store holds the new value, so a listener that reads it sees the new look;
    // with no listener set, the tap only stores.
    if (tileLookChanged_) tileLookChanged_();
}

void GameSet::menuSetHhkjCallback() { ToggleOne(kHhkj, keys::kQuickFinish); }
void GameSet::menuSetJltsCallback() { ToggleOne(kJlts, keys::kCoachHint); }

void GameSet::menuSetDhpmCallback() {
    ToggleOne(kDhpm, keys::kLargeTiles);
    if (tileLookChanged_) tileLookChanged_();
}

void GameSet::menuBackCallback() {
    // Opened from the game, the dialog just hides and lets the game go on; otherwise the menu
    // scene is requested. The director is resumed on both ways, before the callback or the scene
    // change.
    if (setType_ == GAMESET_FROM_GAME) {
        SetVisible(false);
        Director::Instance().Resume();
        if (returnToGame_) returnToGame_();
        return;
    }
    Director::Instance().Resume();
    LoadingScene::GoTo(TARGET_MENU);
}
