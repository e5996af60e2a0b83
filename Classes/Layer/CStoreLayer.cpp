/*
 * Sells coins for watched videos: a tap asks the host for one video, the host's notification
 * grants the coins, and a repeating check then puts up the dialog. The steps share waiting_,
 * requested_ and rewardValue_, so the answer may come inside the request or much later. A request
 * is refused while another is awaited, and the grant clears the wait before it pays. The balance
 * itself lives in the settings store, and the label is only written from it.
 */
#include "Classes/Layer/CStoreLayer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/GameMessage.h"
#include "Classes/Layer/ScreenGeometry.h"
#include "Classes/Platform/HostCallbacks.h"
#include "Classes/Platform/PlatformHandler.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

using engine::Director;
namespace keys = settings_keys;

namespace {

constexpr const char* kCheckKey = "refreashLabel";
constexpr int kRewardDialogTag = 1000;

// The default stands for the 6000 video: the id comes from rewardValue_, which holds only ids that
// RewardOf values above 0.
MessageType DialogOf(int videoId) {
    switch (videoId) {
    case CStoreLayer::kVideo2000: return MSG_SHOP_COIN_2000;
    case CStoreLayer::kVideo4000: return MSG_SHOP_COIN_4000;
    default: return MSG_SHOP_COIN_6000;
    }
}

}  // namespace

CStoreLayer::CStoreLayer() : menu_ui::ModalLayer({0, 0, 0, 50}, kTouchBand) {}

std::unique_ptr<CStoreLayer> CStoreLayer::create() {
    auto layer = std::make_unique<CStoreLayer>();
    layer->Build();
    return layer;
}

// Also serves as the test for a video tag, since CanleCallback drops a tag worth 0.
int CStoreLayer::RewardOf(int videoId) {
    switch (videoId) {
    case kVideo2000: return 2000;
    case kVideo4000: return 4000;
    case kVideo6000: return 6000;
    }
    return 0;
}

void CStoreLayer::Build() {
    const engine::Size win = Director::Instance().WinSize();
    const float w = win.width, h = win.height;
    menu_ui::EnsureFrames("cancel.png", "Image/Menu_new/menu.plist");

    auto frame = engine::Sprite::Create("Image/Menu_new/frame_shop.png");
    frame->SetPosition(screen_geometry::Centre(win));
    const engine::Size frameSize = frame->ContentSize();
    // The frame is centred, so its lower left corner is half the window less half the frame. A 600
    // x 400 frame in a 1138 x 640 window starts at (269, 120), which puts the item at 0.7 at y 400
    // and the coin label at 160.
    const float fw = frameSize.width, fh = frameSize.height;
    // The frame's own coordinates, placed in the window.
    const engine::Vec2 frameOrigin{0.5f * w - 0.5f * fw, 0.5f * h - 0.5f * fh};
    AddChild(std::move(frame), 1);

    menu_ = AddControls(999);
    auto callback = [this](engine::MenuItem* item) { CanleCallback(item); };
    auto close = engine::MenuItemSprite::CreateWithFrames("cancel.png", "cancel_2.png", {}, callback);
    close->SetPosition(screen_geometry::CornerButton(win));
    menu_->AddItem(std::move(close), 0, kClose);
    struct Video {
        int tag;
        const char* picture;
        float y;
    } videos[] = {{kVideo2000, "Image/Menu_new/TowRMB.png", 0.7f},
                  {kVideo4000, "Image/Menu_new/FourRMB.png", 0.5f},
                  {kVideo6000, "Image/Menu_new/SixRMB.png", 0.3f}};
    for (const Video& video : videos) {
        auto item = engine::MenuItemSprite::CreateWithFiles(video.picture, video.picture, {}, callback);
        item->SetPosition(frameOrigin.x + 0.5f * fw, frameOrigin.y + video.y * fh);
        menu_->AddItem(std::move(item), 0, video.tag);
    }

    auto label = engine::Label::Create("", "Thonburi", 25);
    // Under the lowest video item, clear of it (the frame has room below).
    label->SetPosition(0.5f * w, frameOrigin.y + 0.1f * fh);
    coinLabel_ = AddChild(std::move(label), 2);
    RefreshCoins();
}

engine::MenuItem* CStoreLayer::Item(int tag) const { return dynamic_cast<engine::MenuItem*>(menu_->GetChildByTag(tag)); }

GameMessage* CStoreLayer::RewardDialog() const {
    return dynamic_cast<GameMessage*>(GetChildByTag(kRewardDialogTag));
}

void CStoreLayer::BackKey() {
    // The dialog gets the key first; the shop closes only if there is none or it did not take the
    // key.
    if (GameMessage* dialog = RewardDialog(); dialog && dialog->BackKey()) return;
    Close();
}

bool CStoreLayer::ConfirmKey() {
    GameMessage* dialog = RewardDialog();
    return dialog && dialog->ConfirmKey();
}

void CStoreLayer::OnEnter() {
    menu_ui::ModalLayer::OnEnter();
    engine::NotificationCenter::Instance().AddObserver(this, platform::kRewardNotification,
                                                       [this](void* object) { raward_result(object); });
}

void CStoreLayer::OnExit() {
    engine::NotificationCenter::Instance().RemoveAllObservers(this);
    menu_ui::ModalLayer::OnExit();
}

// A null item counts as tag 0, which is neither the close tag nor a video, so nothing happens.
void CStoreLayer::CanleCallback(engine::MenuItem* item) {
    const int tag = item ? item->Tag() : 0;
    if (tag == kClose) {
        Close();
        return;
    }
    if (RewardOf(tag) == 0) return;
    if (waiting_) return;  // one video at a time
    // Waiting before the request: a host may answer inside it.
    waiting_ = true;
    requested_ = tag;
    // On a refusal both fields go back, since otherwise the waiting_ test above would block the
    // items for as long as the shop is up.
    if (!PlatformHandler::getInstance()->showAdVideo(tag)) {
        engine::DebugLog("CStoreLayer: video %d reached no host; nothing awaited", tag);
        waiting_ = false;
        requested_ = 0;
        return;
    }
    Schedule(kCheckKey, [this](float dt) { refreashLabel(dt); }, 0.1f);
}

void CStoreLayer::raward_result(void* object) {
    const std::intptr_t value = engine::NotificationCenter::IntegerFromObject(object);
    // Both tests are needed: the first drops a second answer to a request already paid, the second
    // an answer for another video id.
    if (!waiting_ || value != requested_) {
        engine::DebugLog("CStoreLayer: reward %ld not awaited here (waiting for %d); ignored", static_cast<long>(value),
                         waiting_ ? requested_ : 0);
        return;
    }
    waiting_ = false;
    requested_ = 0;
    // Granted here, once, whether or not the check runs (it stops while the director is paused).
    engine::SettingsStore& store = engine::SettingsStore::Shared();
    // With 2147483000 coins, a reward of 6000 makes 2147489000, which is stored as 2147483647
    // instead of wrapping to a negative balance.
    const std::int64_t sum = std::int64_t(CommonFunction::GetCoin()) + RewardOf(int(value));
    const int balance = int(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
    store.SetInt(keys::kCoin, balance);
    engine::DebugLog("CStoreLayer: video %d granted %d coins, balance %d", int(value), RewardOf(int(value)), balance);
    rewardValue_ = int(value);
    RefreshCoins();
}

void CStoreLayer::refreashLabel(float) {
    // Runs every 0.1 s until the wait ends, then unschedules itself. If the reward came inside the
    // request, waiting_ is already false at the first run, which shows the dialog at once.
    if (waiting_) return;
    Unschedule(kCheckKey);
    if (rewardValue_ != 0) {
        auto dialog = GameMessage::create(nullptr);
        dialog->SetMessageType(DialogOf(rewardValue_));
        AddChild(std::move(dialog), 1000, kRewardDialogTag);
        // Cleared once the dialog is up, so one reward shows one dialog.
        rewardValue_ = 0;
    }
    RefreshCoins();
}

void CStoreLayer::RefreshCoins() {
    coinLabel_->SetString("金币：" + std::to_string(CommonFunction::GetCoin()));
}

// The observer and the check both capture this layer, so they go before it leaves its parent. The
// removal stays last, as the parent owns the layer.
void CStoreLayer::Close() {
    engine::NotificationCenter::Instance().RemoveAllObservers(this);
    Unschedule(kCheckKey);
    RemoveFromParent();
}
