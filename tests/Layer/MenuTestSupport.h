// Shared doubles of the menu's screen tests: a table that counts what the
// menu asks of it, a host shell that answers video requests in each way a
// real host can fail, and a fixture that runs a menu in a scene of its own
// with stand-in screens for the loading targets.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/GameMenu.h"
#include "Classes/Layer/GameMessage.h"
#include "Classes/Layer/GamePause.h"
#include "Classes/Layer/GameResult.h"
#include "Classes/Layer/GameSet.h"
#include "Classes/Layer/GameShowCJ.h"
#include "Classes/Layer/LoadingScene.h"
#include "Classes/Platform/HostCallbacks.h"
#include "Classes/Platform/HostShell.h"
#include "Classes/Platform/PlatformHandler.h"
#include "tests/Layer/ScreenFixture.h"

namespace menutest {

class FakeTable : public TableControl {
public:
    void onPause() override { ++pauses; }
    void onResume() override { ++resumes; }
    void UpdateCoinLabel() override { ++coinLabels; }
    void BuyCard() override { ++buyCards; }
    int pauses = 0, resumes = 0, coinLabels = 0, buyCards = 0;
};

// The host's answer to a video request.
enum class VideoAnswer {
    Unavailable,   // the host takes no request
    Never,         // taken, never answered (skipped, or the host forgets)
    Inside,        // answered synchronously inside the request
    Later,         // answered by Answer() when the test says so
    Twice,         // answered twice inside the request
    WrongId,       // answered with another id
};

class TestHost : public platform::HostShell {
public:
    TestHost() { platform::SetHostShell(this); }
    ~TestHost() override { platform::SetHostShell(nullptr); }

    bool Deliver(const std::string& message) override {
        messages.push_back(message);
        std::smatch match;
        static const std::regex video("\"func\": \"showVideoAd\", \"param\": \\{\"videoId\": (-?[0-9]+)\\}");
        if (!std::regex_search(message, match, video)) return true;
        const int id = std::stoi(match[1]);
        ++videoRequests;
        lastVideo = id;
        switch (answer) {
        case VideoAnswer::Unavailable: return false;
        case VideoAnswer::Never:
        case VideoAnswer::Later: return true;
        case VideoAnswer::Inside: platform::rewardBack(id); return true;
        case VideoAnswer::Twice:
            platform::rewardBack(id);
            platform::rewardBack(id);
            return true;
        case VideoAnswer::WrongId: platform::rewardBack(id + 1); return true;
        }
        return true;
    }
    // The answer of a Later host.
    void Answer() { platform::rewardBack(lastVideo); }

    VideoAnswer answer = VideoAnswer::Inside;
    std::vector<std::string> messages;
    int videoRequests = 0;
    int lastVideo = 0;
};

// A stand-in for the screens a loading target leads to.
class TargetStandIn : public engine::Scene {
public:
    explicit TargetStandIn(int target) : target(target) {}
    int target;
};

class MenuTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        screentest::ScreenTest::SetUp();
        LoadingScene::ResetSceneFactories();
        for (int target : {TARGET_MENU, TARGET_GAME, TARGET_GUANKA})
            LoadingScene::SetSceneFactory(target, [target] { return std::make_unique<TargetStandIn>(target); });
        Store().SetInt(settings_keys::kCurrentGuanKa, 1);
        Store().SetInt(settings_keys::kCoin, 5000);
    }
    void TearDown() override {
        LoadingScene::ResetSceneFactories();
        PlatformHandler::destroy();
        screentest::ScreenTest::TearDown();
    }

    // A scene with the menu on a table that is playing a hand.
    GameMenu* MakeMenu(bool playing = true) {
        draws_ = 0;
        auto scene = std::make_unique<engine::Scene>();
        menu_ = scene->AddChild(GameMenu::create(0), 10);
        menu_->setTable(&table_);
        menu_->setRandomSource([this] { return draws_++; });
        Run(std::move(scene));
        if (playing) menu_->SetPlaying(true);
        Frames(1);
        return menu_;
    }

    // Where the running scene leads: the loading screen's target, a stand-in's
    // target, or 0 while the menu's scene still runs.
    int LeadsTo() {
        engine::Scene* running = Director().RunningScene();
        if (auto* standIn = dynamic_cast<TargetStandIn*>(running)) return standIn->target;
        if (auto* loading = screentest::FindFirst<LoadingScene>(running)) return 100 + loading->GetTarget();
        return 0;
    }

    int Coins() { return Store().GetInt(settings_keys::kCoin, -1); }
    GameMessage* Dialog() { return menu_->GetMessage(); }
    bool DialogShows(MessageType type) { return Dialog()->IsVisibleOnScreen() && Dialog()->GetMessageType() == type; }

    // The dialog's buttons, found by their frame.
    void TapDialog(bool confirm) {
        for (auto* item : screentest::FindAll<engine::MenuItemSprite>(Dialog(), true)) {
            auto* look = item->NormalLook();
            if (!look || !look->DisplayFrame()) continue;
            const std::string& frame = look->DisplayFrame()->name;
            if (frame == (confirm ? "confirm.png" : "cancel.png")) {
                Tap(item);
                return;
            }
        }
        ADD_FAILURE() << "no " << (confirm ? "confirm" : "cancel") << " button on the dialog";
    }
    // A button of a node's subtree by its frame, drawn.
    engine::MenuItemSprite* Button(engine::Node* root, const std::string& frame) {
        for (auto* item : screentest::FindAll<engine::MenuItemSprite>(root, true)) {
            auto* look = item->NormalLook();
            if (look && look->DisplayFrame() && look->DisplayFrame()->name == frame) return item;
        }
        return nullptr;
    }
    void TapButton(engine::Node* root, const std::string& frame) {
        engine::MenuItemSprite* item = Button(root, frame);
        ASSERT_NE(item, nullptr) << frame;
        Tap(item);
    }

    FakeTable table_;
    GameMenu* menu_ = nullptr;
    std::uint32_t draws_ = 0;
};

}  // namespace menutest
