// Shared helpers of the application's screen tests: data files of a test's
// own in front of the game's assets.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "Classes/Data/MyTinyXmlParser.h"
#include "Classes/Platform/HostShell.h"
#include "engine/assets/FileUtils.h"

namespace apptest {

// A folder of the test's own, searched before the game's assets; removed afterwards.
class AssetOverlay {
public:
    AssetOverlay() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("xuezhan-screens-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        engine::FileUtils::Instance().AddSearchPath(path_.string(), true);
    }
    ~AssetOverlay() { std::filesystem::remove_all(path_); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(path_ / name, std::ios::binary) << text;
        MyTinyXmlParser::ClearCache();
    }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// A guanka.xml whose count element says `counted` and that holds `levels` levels.
inline std::string GuanKaXml(int counted, int levels, int handLimit = 10) {
    std::string xml = "<guanka><count>" + std::to_string(counted) + "</count>";
    auto condition = [&](int hands) {
        return "<c><s>6</s><h>" + std::to_string(hands) + "</h><f>0</f><j>0</j></c>";
    };
    for (int id = 1; id <= levels; ++id) {
        xml += "<level><id>" + std::to_string(id) + "</id><name>第" + std::to_string(id) +
               "关</name><ai>1</ai><fast>" + std::string(id % 2 ? "0" : "1") +
               "</fast><n>1</n><d>3</d><t1>一星</t1>" + condition(handLimit) + "<t2>二星</t2>" +
               condition(handLimit / 2) + "<both>0</both><t3>三星</t3>" + condition(1) + "</level>";
    }
    return xml + "</guanka>";
}

// A host shell that keeps every request it receives; registered while it lives.
class RecordingHost : public platform::HostShell {
public:
    RecordingHost() { platform::SetHostShell(this); }
    ~RecordingHost() override { platform::SetHostShell(nullptr); }
    bool Deliver(const std::string& message) override {
        messages.push_back(message);
        if (onDeliver) onDeliver(message);
        return accepts;
    }
    int Count(const std::string& part) const {
        int n = 0;
        for (const std::string& message : messages) n += message.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> messages;
    bool accepts = true;
    std::function<void(const std::string&)> onDeliver;
};

inline std::string VideoRequest(int id) {
    return "{ \"group\": \"ad\", \"func\": \"showVideoAd\", \"param\": {\"videoId\": " + std::to_string(id) + "} }";
}

}  // namespace apptest

#include "Classes/Layer/AppDelegate.h"
#include "Classes/Layer/LoadingScene.h"
#include "Classes/Platform/PlatformHandler.h"
#include "tests/Layer/ScreenFixture.h"

namespace apptest {

// The screen fixture with the application's screens registered with the
// loading screen and a recording host shell.
class AppScreenTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        LoadingScene::ResetSceneFactories();
        AppDelegate::RegisterScreens();
        host_ = std::make_unique<RecordingHost>();
    }
    void TearDown() override {
        host_.reset();
        LoadingScene::ResetSceneFactories();
        PlatformHandler::destroy();
        ScreenTest::TearDown();
    }
    RecordingHost& Host() { return *host_; }
    // The running scene's first node of type T.
    template <class T>
    T* Find() {
        return screentest::FindFirst<T>();
    }

private:
    std::unique_ptr<RecordingHost> host_;
};

}  // namespace apptest
