// The statistics request of a passed level: formatted and logged, never sent
// (this platform has no statistics endpoint to talk to).
#include <string>

#include "Classes/Data/CommonFunction.h"
#include "engine/base/Log.h"

namespace {
// The endpoint's path; the game is configured with no server to send it to.
constexpr const char* kStatisticPath = "/maj/default.aspx";
}  // namespace

int CommonFunction::sendStatistic(int count, int version, int amount) {
    const std::string line = std::string(kStatisticPath) + "?count=" + std::to_string(count) +
                             "&version=" + std::to_string(version) + "&amount=" + std::to_string(amount);
    engine::DebugLog("statistic (not sent): %s", line.c_str());
    return 1;
}
