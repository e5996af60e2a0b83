// The daily gift of the real program under a moved clock: xuezhan runs
// headless under faketime on a data folder of its own, and xuezhan-cli save
// reads what it stored.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "tests/common/RunProgram.h"

namespace {

namespace fs = std::filesystem;

class DailyGiftProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(std::system("command -v faketime >/dev/null 2>&1"), 0)
            << "faketime is missing: ./scripts/deps installs it";
        data_ = fs::temp_directory_path() / ("xuezhan-gift-" + std::to_string(::getpid()));
        fs::remove_all(data_);
    }
    void TearDown() override { fs::remove_all(data_); }

    // Starts the game on the given local date (at noon) and lets the main menu be built.
    void StartOn(const std::string& date) {
        // libfaketime is preloaded before everything, the sanitizers' runtime included: under the
        // sanitizer build that order must be allowed.
        const std::string program =
            std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" "
                        "FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '@") +
            date + " 12:00:00' " + XUEZHAN_PROGRAM;
        testing_cli::Result result =
            testing_cli::RunProgram(program, "--headless --frames 10 --data-dir " + data_.string());
        ASSERT_EQ(result.status, 0) << date << ": " << result.err;
    }
    nlohmann::json Save() {
        testing_cli::Result result = testing_cli::RunProgram(XUEZHAN_CLI, "save --data-dir " + data_.string());
        EXPECT_EQ(result.status, 0) << result.err;
        return nlohmann::json::parse(result.out);
    }
    int Coins() { return Save().value("single_game_coin", -1); }

    fs::path data_;
};

TEST_F(DailyGiftProgram, OneGiftPerCalendarDayWhateverTheClockDoes) {
    StartOn("2024-03-05");
    nlohmann::json save = Save();
    EXPECT_EQ(save["single_game_coin"], 3000);  // the gift, then the first-start balance
    EXPECT_EQ(save["single_game_timer"], 5);
    EXPECT_EQ(save["single_game_timer_date"], 20240305);
    EXPECT_EQ(save["isFirstRun"], false);

    struct Step {
        const char* date;
        int coins;
    } steps[] = {
        {"2024-03-05", 3000},  // the same day
        {"2024-03-06", 5000},  // the next day
        {"2024-03-05", 5000},  // the clock moved back: nothing
        {"2024-03-06", 5000},  // and forward again: that day's gift is given
        {"2024-04-06", 5000},  // the same day of the next month: nothing, as ever
        {"2024-04-07", 7000},
    };
    for (const Step& step : steps) {
        StartOn(step.date);
        EXPECT_EQ(Coins(), step.coins) << step.date;
    }
    // The menu logged the faked local time.
    std::ifstream log(data_ / "xuezhan.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("2024年，4月，7日，12时"), std::string::npos) << text.substr(0, 2000);
}

}  // namespace
