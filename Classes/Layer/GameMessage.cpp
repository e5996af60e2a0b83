/*
 * Fills one reusable dialog according to its kind. Creation builds the frame, text and buttons
 * hidden; setting a kind stores it, writes its text, decides whether cancel shows, and makes the
 * dialog visible. The stored kind is what the buttons later act on: it goes to the parent, or for
 * a notice makes the dialog remove itself. The back and Enter keys end in the same two button
 * callbacks.
 */
#include "Classes/Layer/GameMessage.h"

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/ParentLayer.h"
#include "Classes/Layer/ScreenGeometry.h"
#include "Classes/Layer/TouchBands.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

using engine::Director;

namespace {

// Kinds whose confirm removes the dialog without asking its parent.
bool IsNoticeKind(MessageType type) {
    // The range test relies on the gift and shop kinds being numbered 11 to 14 without gaps. Kinds
    // 15 and 16 still ask the parent, so 17 has to be named on its own.
    return (type >= MSG_DAILY_GIFT && type <= MSG_SHOP_COIN_6000) || type == MSG_STORE_MOVED_ASIDE;
}

}  // namespace

std::unique_ptr<GameMessage> GameMessage::create(ParentLayer* parent) {
    // The child pointers stay null until Build has run, and the setters use them unchecked, so a
    // dialog constructed directly is not usable yet.
    auto dialog = std::make_unique<GameMessage>(parent);
    dialog->Build();
    return dialog;
}

GameMessage::GameMessage(ParentLayer* parent)
    : menu_ui::ModalLayer({0, 0, 0, 150}, touch_bands::kMessage), parent_(parent) {}

void GameMessage::Build() {
    const engine::Size win = Director::Instance().WinSize();
    menu_ui::EnsureFrames("confirm.png", "Image/Menu_new/menu.plist");
    auto frame = engine::Sprite::Create(menu_ui::IsTablet() ? "Image/Menu_new/frame_message_ipad.png"
                                                            : "Image/Menu_new/frame_message.png");
    frame->SetPosition(screen_geometry::Centre(win));
    frame_ = AddChild(std::move(frame), 1);

    // Matches the initial value of type_, so label and kind agree before the first SetMessageType.
    auto text = menu_ui::MakeLabel(TextFor(MSG_RESTART_GUANKA, 0, 0), "Thonburi", menu_ui::ByDev(13));
    text->SetPosition(win.width * 0.5f, win.height * 0.55f);
    text_ = AddChild(std::move(text), 2);

    menu_ = AddControls(3);
    cancel_ = menu_->AddItem(menu_ui::FrameButton("cancel.png", "cancel_2.png",
                                                  [this](engine::MenuItem*) { menuCancelCallback(); }));
    // Both inside the frame's right half, clear of its border.
    cancel_->SetPosition(win.width * 0.56f, win.height * 0.31f);
    confirm_ = menu_->AddItem(menu_ui::FrameButton("confirm.png", "confirm_2.png",
                                                   [this](engine::MenuItem*) { menuConfirmCallback(); }));
    confirm_->SetPosition(win.width * 0.70f, win.height * 0.31f);
    SetVisible(false);
}

std::string GameMessage::TextFor(MessageType type, int parameter, std::uint8_t guanKa) {
    switch (type) {
    case MSG_RESTART_GUANKA:
        return "重新开始本关，以前的记录将会被替换\n确定重新开始？";
    case MSG_CONTINUE_PROGRESS: {
        // The only kind that reads guanKa: SetGuanKaID must come before SetMessageType, or the
        // text shows the progress of the level set earlier (0 at first).
        const GUANKA_STATS stats = CommonFunction::GetGuanKaStats(guanKa);
        return "当前进度:" + std::to_string(stats.nSet) + "局 积分:" + std::to_string(stats.nScore) +
               " 番数:" + std::to_string(stats.nFan) + " 极品牌:" + std::to_string(stats.nJiPin) +
               "\n是否继续当前进度？";
    }
    case MSG_NO_COIN:
        return "您的游戏币不足，完整观看视频2000枚游戏币";
    case MSG_ADD_COIN:
        return "完整观看视频可获得2000枚游戏币";
    case MSG_FLEE:
        // Hand status 2 names 10000 coins, any other status 2000. This is only wording; no coins
        // are taken here.
        if (parameter == 2)
            return "您的对手胡了极品牌，请不要耍赖退出哦\n若确定离开，您将损失" + std::to_string(kFleePenaltyTopHand) +
                   "游戏币";
        return "本局游戏还未结束，请您先胡牌或打完后再离开哦\n若确定离开，您将损失" + std::to_string(kFleePenalty) +
               "游戏币";
    case MSG_COIN_GOT:
        if (parameter != 1) return {};
        // The balance is read as the text is built, so a reward must be credited before the dialog
        // is shown.
        return "成功获取游戏币！\n现在您的游戏币数量为:" +
               std::to_string(CommonFunction::GetCoin());
    case MSG_DAILY_GIFT:
        return "今日免费赠送金币2000";
    case MSG_SHOP_COIN_2000:
        return "您已经成功获取金币2000";
    case MSG_SHOP_COIN_4000:
        return "您已经成功获取金币4000";
    case MSG_SHOP_COIN_6000:
        return "您已经成功获取金币6000";
    case MSG_GOOD_CARD:
        return "完整观看视频可获得好牌功能卡";
    case MSG_QUIT_GAME:
        return "退出游戏？";
    case MSG_STORE_MOVED_ASIDE:
        return "存档文件已损坏，游戏从新的存档开始";
    }
    return {};
}

void GameMessage::SetMessageType(MessageType type, int parameter) {
    type_ = type;
    std::string text = TextFor(type, parameter, guanKa_);
    // Kind 8 with another parameter leaves the text as it was.
    if (!(type == MSG_COIN_GOT && parameter != 1)) text_->SetString(std::move(text));
    // Every kind sets the cancel button, so a hidden one never leaks into the next kind.
    const bool confirmOnly = IsNoticeKind(type) || (type == MSG_COIN_GOT && parameter == 1);
    setVisibleCancel(!confirmOnly);
    // Showing this kind has a side effect: each call with parameter 1 submits the current balance
    // again.
    if (type == MSG_COIN_GOT && parameter == 1)
        CommonFunction::SubmitCoin(CommonFunction::GetCoin());
    SetVisible(true);
}

void GameMessage::ShowStoreMovedAside(const std::string& aside) {
    SetMessageType(MSG_STORE_MOVED_ASIDE);
    // Must follow SetMessageType, which writes the label without the path.
    text_->SetString(TextFor(MSG_STORE_MOVED_ASIDE, 0, 0) + "\n原存档已移到:\n" + aside);
}

void GameMessage::setVisibleCancel(bool visible) { cancel_->SetVisible(visible); }

bool GameMessage::IsCancelVisible() const { return cancel_->IsVisible(); }

const std::string& GameMessage::GetText() const { return text_->String(); }

void GameMessage::menuCancelCallback() {
    engine::DebugLog("click cancel btn");
    if (parent_) parent_->onCancel(type_);
}

void GameMessage::menuConfirmCallback() {
    if (IsNoticeKind(type_)) {
        // Removal may destroy the dialog, so no member is touched afterwards.
        RemoveFromParent();
        return;
    }
    if (parent_) parent_->onConfirm(type_);
}

bool GameMessage::BackKey() {
    if (!IsVisibleOnScreen()) return false;
    // A dialog that only tells something has nothing to cancel: the back key
    // closes it the one way it closes.
    if (IsCancelVisible()) menuCancelCallback();
    else menuConfirmCallback();
    // For example, kind 6 reaches onCancel, kind 11 removes itself, and kind 8 with parameter 1
    // reaches onConfirm.
    return true;
}

bool GameMessage::ConfirmKey() {
    if (!IsVisibleOnScreen()) return false;
    menuConfirmCallback();
    return true;
}
