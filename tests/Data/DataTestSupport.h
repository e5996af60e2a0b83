// Shared set-up of the data tests: a fresh in-memory settings store for each
// test, and the XML fixtures of tests/fixtures/data/ as the asset folder.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Classes/Data/DataTypes.h"
#include "Classes/Data/MyTinyXmlParser.h"
#include "engine/assets/FileUtils.h"
#include "engine/settings/SettingsStore.h"

namespace data_test {

inline std::string FixtureFolder(const std::string& name) {
    return std::string(XUEZHAN_FIXTURES) + "/data/" + name;
}

// Makes folder the only asset folder and forgets the cached tables.
inline void UseAssets(const std::string& folder) {
    engine::FileUtils::Instance().SetSearchPaths({folder});
    MyTinyXmlParser::ClearCache();
}

inline std::vector<int> Numbers(const std::vector<CHENGJIU>& records) {
    std::vector<int> numbers;
    for (const CHENGJIU& record : records) numbers.push_back(record.nID);
    return numbers;
}

// A folder of its own for the test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("xuezhan-data-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string Path() const { return path_.string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
        return (path_ / name).string();
    }

private:
    std::filesystem::path path_;
};

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SettingsStore::SetShared(engine::SettingsStore::OpenInMemory());
        UseAssets(FixtureFolder("good"));
    }
    void TearDown() override {
        engine::SettingsStore::SetShared(engine::SettingsStore::OpenInMemory());
        engine::FileUtils::Instance().ResetSearchPaths();
        MyTinyXmlParser::ClearCache();
    }
    static engine::SettingsStore& Store() { return engine::SettingsStore::Shared(); }
};

}  // namespace data_test
