// Shared helpers of the application's screen tests: data files of a test's
// own in front of the game's assets.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Classes/Data/MyTinyXmlParser.h"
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

}  // namespace apptest
