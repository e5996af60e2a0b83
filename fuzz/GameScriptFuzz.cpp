// Fuzz target: the scripts of `xuezhan --headless --script FILE`, checked
// whole before anything runs (Script::Parse).
#include <cstdint>
#include <string>

#include "engine/backend/ScriptRunner.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::string text(fuzz::Text(data, size));
    auto script = engine::Script::Parse(text, &error);
    if (script) {
        for (const engine::ScriptStep& step : script->steps) fuzz::Require(!step.word.empty(), "a step without its word");
        fuzz::Require(text.find('\0') == std::string::npos, "a script with a NUL byte was read");
    } else {
        fuzz::Require(!error.empty(), "a script refused without a reason");
    }
    return 0;
}
