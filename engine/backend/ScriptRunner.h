// Scripted input: the steps of `xuezhan --headless --script FILE`.
//
// A script is a JSON array of steps run in order on the headless runner's
// manual clock (frames of 1/60 s), through the same touch and key paths a
// player uses:
//   {"advance": S}   {"frames": N}
//   {"tap": [x, y]}  {"tap": TARGET}           TARGET: {"text"|"frame"|"class"|"name": ..., "index": k}
//   {"drag": {"from": [x, y] | TARGET, "to": [x, y], "seconds": S}}
//   {"touch": "down"|"move"|"up"|"cancel", "at": [x, y]}
//   {"key": "back"|"menu"}  {"key": "left"|"right"|"up"|"down"|"enter"|"space"|"escape"|"p"|"g"|"h"|"x"|"1"|"2"|"3"}
//   {"until": TARGET | {"scene": CLASS} | {"gone": TARGET}, "timeout": S}
//   {"dump": FILE}   {"screenshot": FILE}   {"autoplay": L}
// Any step may say "optional": true: its failure (a target not found, an
// until that timed out) is a log line and the script goes on.
// Points are design coordinates (1138 x 640, origin bottom-left); a target
// is the centre of the k-th matching drawn node (SceneDump.h). `Script::Parse`
// checks the whole script before anything runs; `ScriptRunner::Run` answers
// the first step that failed and why. Calls the headless runner, the scene
// dump and the application's hooks; called by the frame loop (Backend.cpp)
// and by tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/SceneDump.h"

namespace engine {

// A point given as coordinates or as a drawn node.
struct ScriptPlace {
    std::optional<Vec2> point;
    std::optional<NodeQuery> target;
};

struct ScriptStep {
    enum class Kind { Advance, Frames, Tap, Drag, Touch, Key, Until, UntilScene, UntilGone, Dump, Screenshot, Autoplay };
    Kind kind = Kind::Frames;
    std::string word;       // the step's key in the script ("tap", "until", ...)
    double seconds = 0.0;   // advance, drag; until's timeout
    int frames = 0;
    ScriptPlace at;         // tap, drag's from, touch's point
    Vec2 to;                // drag
    NodeQuery target;       // until, until gone
    std::string text;       // touch phase, key, file, scene class
    int level = 0;          // autoplay
    bool optional = false;  // a failure is logged and skipped
};

struct Script {
    std::vector<ScriptStep> steps;
    // nullopt with one line saying which step is wrong and how.
    static std::optional<Script> Parse(std::string_view text, std::string* error);
    // Scripts are small: a larger file is refused unread beyond this.
    static constexpr std::size_t kLargestScript = 16u << 20;
    static std::optional<Script> Load(const std::string& path, std::string* error);
};

class ScriptRunner {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr double kDefaultTimeout = 10.0;

    struct Failure {
        std::size_t index = 0;  // of the step, from 0
        std::string word;
        std::string why;
        std::string Line() const;  // "step 3 (tap): ..."
    };

    // The application (may be null) gives the hooks: autoplay, frame, dump fields.
    ScriptRunner(HeadlessRunner& runner, Application* application);
    // Runs every step; nullopt when all ran.
    std::optional<Failure> Run(const Script& script);
    // One frame of the script's clock: the frame hook and the director's
    // tick. Steps read no pixels, so the frame is not drawn: a screenshot
    // draws the scene as it is when it is taken.
    void Frame(double delta = kFrame);

private:
    // Empty when the step ran, else why it failed.
    std::string RunStep(const ScriptStep& step);
    std::optional<Vec2> Resolve(const ScriptPlace& place, std::string& why) const;
    std::string Advance(double seconds);
    std::string WaitFor(const ScriptStep& step);
    std::string Dump(const std::string& path);

    HeadlessRunner& runner_;
    Application* app_;
    SceneDumper dumper_;
};

}  // namespace engine
