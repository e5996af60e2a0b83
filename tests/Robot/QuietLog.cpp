// The robot tests play many hands: the rules engine's debug log stays off
// standard error while they run (tests that read it attach a capture).
#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace {

class QuietLog : public ::testing::Environment {
public:
    void SetUp() override { engine::SetLogToStandardError(false); }
    void TearDown() override { engine::SetLogToStandardError(true); }
};
const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

}  // namespace
