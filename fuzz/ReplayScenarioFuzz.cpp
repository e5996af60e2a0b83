// Fuzz target: replay scenarios (xuezhan-cli replay), parsed and, when they
// parse, played through the rules engine with their robot seats, every
// printed line written out as replay writes it.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/cli/ReplayRobots.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    (void)replay::JsonDepth(text, replay::kMaxJsonDepth);
    std::string error;
    auto scenario = replay::ParseScenario(text, &error);
    if (!scenario) {
        fuzz::Require(!error.empty(), "a scenario refused without a reason");
        return 0;
    }
    // Whatever follows a NUL byte would be ignored by the parser: such a file is refused.
    fuzz::Require(text.find('\0') == std::string::npos, "a scenario with a NUL byte was read");
    CGameLogical logic;
    std::size_t printed = 0;
    replay::PlayWithRobots(*scenario, logic, [&printed](const replay::Json& line) { printed += line.dump().size(); });
    return 0;
}
