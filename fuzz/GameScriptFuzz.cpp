// Fuzz target: the scripts of `xuezhan --headless --script FILE`, checked
// whole before anything runs (Script::Parse).
#include <cstdint>
#include <string>

#include "engine/backend/ScriptRunner.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto script = engine::Script::Parse(fuzz::Text(data, size), &error);
    if (script) {
        for (const engine::ScriptStep& step : script->steps) fuzz::Require(!step.word.empty(), "a step without its word");
    } else {
        fuzz::Require(!error.empty(), "a script refused without a reason");
    }
    return 0;
}
