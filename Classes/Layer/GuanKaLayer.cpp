/*
 * Runs the level map: it turns touches into page turns or taps, and taps into the start of a
 * level. A touch passes from OnTouchBegan to Finish, which either asks the batch for the level
 * under the point or calls TurnTo. The batch answers through callbacks to SelectGK or ShowLocked.
 * SelectGK starts the level or raises the dialog, whose answers return through onConfirm and
 * onCancel; the levels and the scene's buttons stay hidden until the dialog is closed.
 */
#include "Classes/Layer/GuanKaLayer.h"

#include <ctime>
#include <random>

#include "Classes/Data/GameConfigs.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/GameMessage.h"
#include "Classes/Layer/GuanKaBatch.h"
#include "Classes/Layer/GuanKaScene.h"
#include "Classes/Layer/LoadingScene.h"
#include "Classes/Layer/ScreenGeometry.h"
#include "Classes/Platform/PlatformHandler.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

using engine::Director;
namespace keys = settings_keys;

namespace {
constexpr int kPagingTag = 0x6B01;
}

GuanKaLayer::GuanKaLayer() : ParentLayer({0, 0, 0, 0}) {
    // The default source is one generator shared by every layer of this class and seeded on first
    // use, so opening the map again continues the sequence instead of restarting it.
    random_ = [] {
        static std::mt19937 generator(static_cast<std::uint32_t>(std::time(nullptr)));
        return static_cast<std::uint32_t>(generator());
    };
}

std::unique_ptr<GuanKaLayer> GuanKaLayer::create() {
    auto layer = std::make_unique<GuanKaLayer>();
    layer->Build();
    return layer;
}

void GuanKaLayer::Build() {
    SetTouchEnabled(true);
    SetTouchPriority(0);
    SetTouchSwallows(true);
    SetKeypadEnabled(true);
    moving_ = false;
    engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile("Image/GK_new/guanka.plist");

    dialog_ = AddChild(GameMessage::create(this), 5);

    count_ = GuanKaBatch::PlayableGuanKaCount();
    auto batch = GuanKaBatch::create();
    // The sprites have to exist before SetAllGuanKa can place them.
    batch->FillGuanKa(count_);
    batch_ = AddChild(std::move(batch), 1);
    batch_->SetAllGuanKa(count_);
    batch_->SetChooseCallback([this](int id) { SelectGK(id); });
    batch_->SetLockedCallback([this](int id) { ShowLocked(id); });

    const engine::Size win = Director::Instance().WinSize();
    const float W = win.width, H = win.height;
    const char* frames[2] = {"gk_selected.png", "gk_unselected.png"};
    const float x[2] = {0.485f * W, 0.515f * W};
    // Both marks are made even for a single page and merely hidden, because TurnTo changes their
    // frames after any longer drag.
    for (int i = 0; i < 2; ++i) {
        auto mark = engine::Sprite::CreateWithFrameName(frames[i]);
        mark->SetPosition(x[i], 0.1016f * H);
        marks_[i] = AddChild(std::move(mark), 3);
    }
    // One page: nothing to page to, no marks.
    const bool paged = PageCount() > 1;
    for (engine::Sprite* mark : marks_) mark->SetVisible(paged);
    auto frame = engine::Sprite::Create("Image/GK_new/gk_kuang.png");
    frame->SetPosition(screen_geometry::Centre(win));
    AddChild(std::move(frame), 2, 2);

    // The locked level's message, over the middle of the map.
    const engine::Size bannerSize{420.0f, 56.0f};
    auto banner = std::make_unique<engine::ColorLayer>(engine::Color4B{40, 10, 0, 200}, bannerSize);
    banner->SetPosition(0.474f * W - 0.5f * bannerSize.width, 0.5f * H - 0.5f * bannerSize.height);
    banner->SetName("locked-banner");
    banner->SetVisible(false);
    lockedBanner_ = AddChild(std::move(banner), 4);
    auto text = engine::Label::Create("", "Thonburi", 28);
    text->SetColor({255, 230, 140});
    text->SetPosition(0.5f * bannerSize.width, 0.5f * bannerSize.height);
    lockedText_ = lockedBanner_->AddChild(std::move(text), 1);

    if (GameConfigs::getInstance()->CountScreenForInterstitial(InterstitialScreen::Select))
        PlatformHandler::getInstance()->showInterstitialAd();
}

int GuanKaLayer::PageCount() const { return GuanKaBatch::PageCount(count_); }

std::string GuanKaLayer::LockedMessage(int guanKaId) {
    // A tap on level 5 names level 4, the one before it.
    return "完成第" + std::to_string(guanKaId - 1) + "关后解锁";
}

void GuanKaLayer::ShowLocked(int guanKaId) {
    engine::DebugLog("GuanKa: level %d is locked", guanKaId);
    lockedText_->SetString(LockedMessage(guanKaId));
    lockedBanner_->SetVisible(true);
    // A second tap within the time gets its own full time.
    ScheduleOnce("HideLocked", [this](float) { lockedBanner_->SetVisible(false); }, kLockedSeconds);
}

// Null when the layer has no parent or sits in something other than a GuanKaScene; callers test
// for it.
GuanKaScene* GuanKaLayer::Scene() const { return dynamic_cast<GuanKaScene*>(Parent()); }

void GuanKaLayer::SetLevelsShown(bool shown) {
    batch_->SetVisible(shown);
    if (GuanKaScene* scene = Scene()) scene->setButtonVisible(shown);
}

void GuanKaLayer::SelectGK(int guanKaId) {
    // Coins are checked first, so without enough of them neither a new run nor a saved one can be
    // reached from here.
    if (!CommonFunction::IsEnoughCoin()) {
        engine::DebugLog("***** no coin *****");
        dialog_->SetMessageType(MSG_NO_COIN);
        SetLevelsShown(false);
        return;
    }
    const GUANKA_STATS stats = CommonFunction::GetGuanKaStats(guanKaId);
    if (stats.nSet != 0) {
        // The dialog keeps the id because its answers bring back just the message type; onConfirm
        // reads it from there.
        dialog_->SetGuanKaID(static_cast<std::uint8_t>(guanKaId));
        dialog_->SetMessageType(MSG_CONTINUE_PROGRESS);
        SetLevelsShown(false);
        return;
    }
    Start(guanKaId, true);
}

void GuanKaLayer::Start(int guanKaId, bool newRun) {
    // The level is made current before the loading screen replaces this scene.
    CommonFunction::StartGuanKa(guanKaId, newRun, random_);
    LoadingScene::ReplaceWithLoading(TARGET_GAME);
}

void GuanKaLayer::onConfirm(MessageType type) {
    const int id = dialog_->GetGuanKaID();
    switch (type) {
    case MSG_CONTINUE_PROGRESS:
        // The saved progress goes on: no new opponents, nothing cleared.
        Start(id, false);
        break;
    case MSG_RESTART_GUANKA:
        Start(id, true);
        break;
    case MSG_NO_COIN:
        dialog_->SetVisible(false);
        SetLevelsShown(true);
        break;
    default: break;
    }
}

void GuanKaLayer::onCancel(MessageType type) {
    switch (type) {
    // Declining to continue leads to a second question, whether to restart. The id and the hidden
    // levels stay as they are, since the dialog is still up; declining that too clears the id and
    // brings the map back.
    case MSG_CONTINUE_PROGRESS: dialog_->SetMessageType(MSG_RESTART_GUANKA); break;
    case MSG_RESTART_GUANKA:
        dialog_->SetGuanKaID(0);
        dialog_->SetVisible(false);
        SetLevelsShown(true);
        break;
    case MSG_NO_COIN:
        dialog_->SetVisible(false);
        SetLevelsShown(true);
        break;
    default: break;
    }
}

bool GuanKaLayer::OnTouchBegan(engine::Touch& touch) {
    // Nothing under a dialog, nothing while the page turns, nothing on a hidden panel.
    if (moving_ || dialog_->IsVisible() || !IsVisibleOnScreen() || !batch_->IsVisible()) return false;
    const float W = Director::Instance().WinSize().width;
    const float x = touch.Location().x;
    // Touches starting outside the map's strip are left to others: at a width of 960 it runs from
    // 110.4 to 768.
    if (x < 0.115f * W || x > 0.8f * W) return false;
    touchStartX_ = x;
    // Drags are measured from where the node stood, so the same code serves both pages.
    batchStartX_ = batch_->Position().x;
    touching_ = true;
    return true;
}

void GuanKaLayer::OnTouchMoved(engine::Touch& touch) {
    if (!touching_) return;
    batch_->SetPosition(batchStartX_ + touch.Location().x - touchStartX_, 0.0f);
}

void GuanKaLayer::OnTouchEnded(engine::Touch& touch) { Finish(touch.Location(), true); }

// A cancelled touch ends like a release, but never chooses a level.
void GuanKaLayer::OnTouchCancelled(engine::Touch& touch) { Finish(touch.Location(), false); }

void GuanKaLayer::Finish(engine::Vec2 end, bool tap) {
    // Moves and endings count only for a touch that OnTouchBegan accepted.
    if (!touching_) return;
    touching_ = false;
    touchEndX_ = end.x;
    const float d = touchEndX_ - touchStartX_;
    if (d > -5 && d < 5) {
        // The level node goes back to where it was: small taps never shift the page.
        batch_->SetPosition(batchStartX_, 0.0f);
        // The position is restored first because the batch adds it to the sprites' boxes; a tap
        // that slid 4 units would otherwise be tested against shifted levels.
        if (tap) batch_->onTouchSelected(end);
        return;
    }
    const float W = Director::Instance().WinSize().width;
    // Only to a page that holds levels; otherwise back to where it was.
    if (d > 40) TurnTo(0.0f, 0);
    else if (d < -40 && PageCount() > 1) TurnTo(-GuanKaBatch::kPageWidth * W, 1);
    else TurnTo(batchStartX_, page_);
}

void GuanKaLayer::TurnTo(float x, int page) {
    // Blocks new touches until the closing call of the sequence clears it. The page number and the
    // marks change at once, before the slide ends.
    moving_ = true;
    page_ = page;
    marks_[0]->SetDisplayFrameName(page == 0 ? "gk_selected.png" : "gk_unselected.png");
    marks_[1]->SetDisplayFrameName(page == 0 ? "gk_unselected.png" : "gk_selected.png");
    // A stopped move never reaches its own closing call, but the new sequence brings one, so
    // moving_ is still cleared.
    batch_->StopActionByTag(kPagingTag);
    engine::Action* move = batch_->RunAction(engine::Sequence::Create(
        engine::MoveTo::Create(kPagingSeconds, {x, 0.0f}), engine::CallFunc::Create([this] { moving_ = false; })));
    move->SetTag(kPagingTag);
}

bool GuanKaLayer::OnKeyPressed(engine::KeyCode code) {
    // Enter confirms the dialog up; Escape is left to the back key.
    return code == engine::KeyCode::Enter && dialog_->IsVisible() && dialog_->ConfirmKey();
}

void GuanKaLayer::OnKeyBackClicked() {
    // With a dialog up the back key is its cancel; otherwise the scene's return.
    if (dialog_->IsVisible()) {
        // The dialog must get the key first: the map layer itself stays visible under it, so
        // onBack would leave for the main menu.
        dialog_->BackKey();
        return;
    }
    if (GuanKaScene* scene = Scene()) scene->onBack();
}
