// GameMessage: the game's one message dialog, and the kinds it shows.
//
// A translucent full-window layer with a frame, a text and two buttons
// (cancel, confirm). Its parent (a ParentLayer: the in-game menu, the level
// map) answers the buttons through onCancel and onConfirm with the kind; kinds
// 11 to 14 (gifts and shop rewards) have no cancel button and their confirm
// removes the dialog itself, so plain layers (the main menu, the coin shop)
// can show them. While visible the dialog is modal: it swallows every touch
// its buttons do not take. The dialog never hides itself; its parent does.
#pragma once

#include <string_view>

#include <cstdint>
#include <memory>
#include <string>

#include "Classes/Layer/MenuWidgets.h"
#include "engine/scene/SceneGraph.h"

class ParentLayer;

enum MessageType : int {
    MSG_RESTART_GUANKA = 1,
    MSG_CONTINUE_PROGRESS = 2,
    MSG_NO_COIN = 4,
    MSG_ADD_COIN = 5,
    MSG_FLEE = 6,
    MSG_COIN_GOT = 8,
    MSG_DAILY_GIFT = 11,
    MSG_SHOP_COIN_2000 = 12,
    MSG_SHOP_COIN_4000 = 13,
    MSG_SHOP_COIN_6000 = 14,
    MSG_GOOD_CARD = 15,
    MSG_QUIT_GAME = 16,
    MSG_STORE_MOVED_ASIDE = 17,  // the save file was damaged and moved aside (ShowStoreMovedAside)
};

// The penalties of leaving a running hand (MSG_FLEE's parameter is the hand status).
inline constexpr int kFleePenalty = 2000;
inline constexpr int kFleePenaltyTopHand = 10000;

class GameMessage : public menu_ui::ModalLayer {
public:
    std::string_view ClassName() const override { return "GameMessage"; }
    // parent answers the buttons; it may be null for a dialog that only shows kinds 11 to 14.
    static std::unique_ptr<GameMessage> create(ParentLayer* parent = nullptr);

    // Keeps the kind, sets its text (parameter as the kind's table says) and shows the dialog.
    virtual void SetMessageType(MessageType type, int parameter = 0);
    // The notice that the damaged save file was moved aside to `aside` and
    // the game starts afresh; confirming removes the dialog.
    void ShowStoreMovedAside(const std::string& aside);
    MessageType GetMessageType() const { return type_; }
    void setVisibleCancel(bool visible);
    bool IsCancelVisible() const;
    // The level number the level map keeps with MSG_CONTINUE_PROGRESS.
    void SetGuanKaID(std::uint8_t guanKa) { guanKa_ = guanKa; }
    std::uint8_t GetGuanKaID() const { return guanKa_; }
    const std::string& GetText() const;

    virtual void menuCancelCallback();
    virtual void menuConfirmCallback();
    // The back key with the dialog up: its cancel; a dialog with only a
    // confirm closes as its confirm (answers whether it acted).
    bool BackKey();
    // Enter with the dialog up: its confirm (answers whether it acted).
    bool ConfirmKey();

    // The text a kind shows, exactly; empty for a kind without a text of its own.
    static std::string TextFor(MessageType type, int parameter, std::uint8_t guanKa);

    explicit GameMessage(ParentLayer* parent);

private:
    void Build();
    ParentLayer* parent_;
    MessageType type_ = MSG_RESTART_GUANKA;
    std::uint8_t guanKa_ = 0;
    engine::Sprite* frame_ = nullptr;
    engine::Label* text_ = nullptr;
    engine::Menu* menu_ = nullptr;
    engine::MenuItem* cancel_ = nullptr;
    engine::MenuItem* confirm_ = nullptr;
};
