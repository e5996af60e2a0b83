#include <thread>

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace {

TEST(DebugLog, SinksReceiveFormattedLinesExactly) {
    engine::LogCapture capture;
    engine::DebugLog("DealCard chair %d", 3);
    engine::DebugLog("Cant fine the card when delete card\n");
    engine::DebugLog("%s", std::string(3000, 'x').c_str());  // longer than the stack buffer
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "DealCard chair 3");
    EXPECT_EQ(lines[1], "Cant fine the card when delete card\n");
    EXPECT_EQ(lines[2].size(), 3000u);
}

TEST(DebugLog, DetachedSinkGetsNothing) {
    auto* capture = new engine::LogCapture;
    engine::DebugLog("one");
    delete capture;  // detaches
    engine::LogCapture later;
    engine::DebugLog("two");
    EXPECT_EQ(later.Lines(), std::vector<std::string>{"two"});
}

TEST(DebugLog, ThreadSinkSeesOnlyItsThread) {
    engine::LogCapture mine(engine::LogCapture::Scope::Thread);
    std::thread other([] { engine::DebugLog("from the other thread"); });
    other.join();
    engine::DebugLog("from this thread");
    EXPECT_EQ(mine.Lines(), std::vector<std::string>{"from this thread"});
}

}  // namespace
