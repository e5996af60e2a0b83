/*
 * Exercises the debug log through its sinks. A capture or an open log file receives what DebugLog
 * formats for as long as the object exists, and LogEnabled tells whether anybody listens.
 * Listening is tied to object lifetime, so the tests use blocks and deletes to switch it on and
 * off. The sinks are shared by the whole process: a sink left behind, or standard error left on,
 * would break the later checks that nobody listens.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace {

TEST(DebugLog, SinksReceiveFormattedLinesExactly) {
    engine::LogCapture capture;
    engine::DebugLog("DealCard chair %d", 3);
    // Unlike a log file, a capture keeps the trailing newline as part of the line.
    engine::DebugLog("Cant fine the card when delete card\n");
    engine::DebugLog("%s", std::string(3000, 'x').c_str());  // longer than the stack buffer
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "DealCard chair 3");
    EXPECT_EQ(lines[1], "Cant fine the card when delete card\n");
    EXPECT_EQ(lines[2].size(), 3000u);
}

TEST(DebugLog, DetachedSinkGetsNothing) {
    // On the heap, so that its end can be placed between the two messages.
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
    // Joining first makes sure the other thread's message has been issued before the lines are
    // read. Otherwise its absence would prove nothing.
    other.join();
    engine::DebugLog("from this thread");
    EXPECT_EQ(mine.Lines(), std::vector<std::string>{"from this thread"});
}

// Arguments of XUEZHAN_DEBUG_LOG are evaluated only when someone listens;
// DebugLog itself formats nothing then.
TEST(DebugLog, NobodyListeningCostsNoFormatting) {
    ASSERT_FALSE(engine::LogToStandardError());  // off unless a program turns it on
    int evaluated = 0;
    auto expensive = [&] {
        ++evaluated;
        return "text";
    };
    EXPECT_FALSE(engine::LogEnabled());
    XUEZHAN_DEBUG_LOG("%s", expensive());
    EXPECT_EQ(evaluated, 0);
    {
        engine::LogCapture capture;
        EXPECT_TRUE(engine::LogEnabled());
        XUEZHAN_DEBUG_LOG("%s", expensive());
        EXPECT_EQ(capture.Lines(), std::vector<std::string>{"text"});
    }
    EXPECT_FALSE(engine::LogEnabled());
    {
        engine::LogCapture mine(engine::LogCapture::Scope::Thread);
        EXPECT_TRUE(engine::LogEnabled());
        // Starts as true, so the check below fails unless the thread really wrote false.
        bool otherSees = true;
        std::thread other([&] { otherSees = engine::LogEnabled(); });
        other.join();
        EXPECT_FALSE(otherSees);
    }
    engine::SetLogToStandardError(true);
    engine::SetLogToStandardError(true);  // counted once
    EXPECT_TRUE(engine::LogEnabled());
    // One switch-off undoes both calls above. A counter of two would leave the log enabled here.
    engine::SetLogToStandardError(false);
    EXPECT_FALSE(engine::LogEnabled());
    EXPECT_EQ(evaluated, 1);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each run starts a fresh file and keeps the previous run's as ".1"; older ones go.
TEST(LogFile, KeepsThePreviousRunOnly) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("xuezhan-logfile-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const std::string path = (folder / "sub" / "xuezhan.log").string();
    for (int run = 1; run <= 3; ++run) {
        // The file closes at the end of each round. Run 2 moves run 1 to ".1", and run 3 puts run
        // 2 there, so run 1 is gone.
        auto file = engine::LogFile::Open(path);
        ASSERT_TRUE(file);
        engine::DebugLog("run %d", run);
        engine::DebugLog("ends with a newline\n");
    }
    // The file ends each message with exactly one newline: "run 3" gains one, and the message that
    // had one gets no second.
    EXPECT_EQ(ReadFile(path), "run 3\nends with a newline\n");
    EXPECT_EQ(ReadFile(path + ".1"), "run 2\nends with a newline\n");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "sub")) ++files;
    EXPECT_EQ(files, 2);
    EXPECT_FALSE(engine::LogEnabled());  // closed files are detached

    std::string error;
    // The wanted folder is itself a regular file here, so opening must fail and fill in the error
    // text.
    EXPECT_FALSE(engine::LogFile::Open((folder / "sub" / "xuezhan.log" / "inside").string(), &error));
    EXPECT_FALSE(error.empty());

    // A long run starts afresh past the limit: two files, neither much over it.
    {
        auto file = engine::LogFile::Open(path, nullptr, 100);
        ASSERT_TRUE(file);
        // Each line takes 22 bytes with its newline. Five lines make 110, past the limit of 100,
        // and the next line starts a new file. The 25 lines thus fall into groups of five: 20 to
        // 24 stay in the current file and 15 to 19 in ".1".
        for (int line = 0; line < 25; ++line) engine::DebugLog("line %02d of a long run", line);
    }
    EXPECT_EQ(ReadFile(path).rfind("line 20 of a long run\n", 0), 0u) << ReadFile(path);
    EXPECT_EQ(ReadFile(path + ".1").rfind("line 15 of a long run\n", 0), 0u);
    EXPECT_LE(ReadFile(path + ".1").size(), 100u + 22u);
    fs::remove_all(folder);
}

// A problem reaches standard error even with the log's standard error off, and the log too.
TEST(DebugLog, ProblemsAlwaysReachStandardError) {
    engine::LogCapture capture;
    testing::internal::CaptureStderr();
    engine::DebugLog("a debug line");
    engine::ReportProblem("xuezhan: cannot find %s", "guanka.xml");
    const std::string err = testing::internal::GetCapturedStderr();
    // Standard error gets the problem with a newline added, while the capture below gets it
    // without. The debug line is missing here.
    EXPECT_EQ(err, "xuezhan: cannot find guanka.xml\n");
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"a debug line", "xuezhan: cannot find guanka.xml"}));
}

}  // namespace
