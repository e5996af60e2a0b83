// CStoreLayer: the coin shop, an overlay on the main menu.
//
// Three rewarded videos (2000, 4000 and 6000 coins) offered by the host shell
// and a close item. The shop is modal: while it is up nothing under it takes
// a touch. A video is asked for with its item's tag as the video id; the
// reward is accepted only while that request is awaited and only for that id,
// and granted once, in the observer of "REWARDCALLBACK" itself (the coins are
// added in 64 bits and clamped to the balance's 32 bits; the shop has no
// 99999 cap). The 0.1 s check only shows the reward's dialog once the wait is
// over. The observer is registered under the layer while it is on screen, so
// a late reward never reaches a shop that is gone.
#pragma once

#include <memory>
#include <string_view>

#include "Classes/Layer/MenuWidgets.h"
#include "engine/scene/SceneGraph.h"

class GameMessage;

class CStoreLayer : public menu_ui::ModalLayer {
public:
    std::string_view ClassName() const override { return "CStoreLayer"; }
    // Item tags, which are also the video ids.
    static constexpr int kVideo2000 = 52014;
    static constexpr int kVideo4000 = 52015;
    static constexpr int kVideo6000 = 52016;
    static constexpr int kClose = 52017;
    // Between the rule options (never shown with the shop) and the dialog, which shows the reward over it.
    static constexpr int kTouchBand = -450;

    static std::unique_ptr<CStoreLayer> create();
    // The coins a video id is worth; 0 for any other id.
    static int RewardOf(int videoId);

    // The one callback of the four items: by the item's tag.
    void CanleCallback(engine::MenuItem* item);
    // The observer of "REWARDCALLBACK".
    void raward_result(void* object);
    // The scheduled check while a video is awaited.
    void refreashLabel(float dt);

    bool IsWaiting() const { return waiting_; }
    int RequestedVideo() const { return requested_; }
    engine::Label* CoinLabel() const { return coinLabel_; }
    engine::MenuItem* Item(int tag) const;
    // The reward's dialog while it shows over the shop.
    GameMessage* RewardDialog() const;

    // The back key: the reward's dialog closes if it shows, else the shop closes.
    void BackKey();
    // Enter: the reward dialog's confirm (answers whether it acted).
    bool ConfirmKey();

    void OnEnter() override;
    void OnExit() override;

    CStoreLayer();

private:
    void Build();
    void RefreshCoins();
    void Close();

    bool waiting_ = false;
    int requested_ = 0;     // the video id asked for while waiting
    int rewardValue_ = 0;   // the id of the last accepted reward, whose dialog is still to show
    engine::Label* coinLabel_ = nullptr;  // a child
    engine::Menu* menu_ = nullptr;        // a child
};
