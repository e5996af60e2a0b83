/*
 * Turns the JSON text of a script into checked `ScriptStep` values, then plays them against the
 * headless runner. `Load` reads the file and hands it to `Parse`, which has `ParseStep` fill one
 * step per array element. `Run` takes the steps in order through `RunStep`, where an empty string
 * means success and other text is the reason for failure. `RunStep` counts on what `ParseStep` has
 * checked and dereferences points and key names without testing them again, so a new kind needs
 * matching changes in both. Advances, drags and waits let time pass through `Frame`, and targets
 * are looked up among the nodes drawn at that moment.
 */
#include "engine/backend/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/base/JsonDepth.h"
#include "engine/base/Utf8.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

using nlohmann::json;

// Longest wait or advance a step may ask for: a day of game time.
constexpr double kLongestSeconds = 86400.0;

// The number is stored before its range is checked, so a refused value still lands in `out` and
// callers must go by the result. Both ends are allowed: 0 and 86400 pass, -0.5 and 86400.5 do not.
bool ReadSeconds(const json& value, double& out) {
    if (!value.is_number()) return false;
    out = value.get<double>();
    return std::isfinite(out) && out >= 0.0 && out <= kLongestSeconds;
}

// Coordinates are checked as doubles, before the narrowing to float, and `out` is left untouched
// on a refusal. The limit is 1e6 either way from 0, so points outside the design area are
// accepted.
bool ReadPoint(const json& value, Vec2& out) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
    const double x = value[0].get<double>(), y = value[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// A point or a target; false with the reason.
bool ReadPlace(const json& value, ScriptPlace& out, std::string& why) {
    Vec2 point;
    if (ReadPoint(value, point)) {
        out.point = point;
        return true;
    }
    // `ReadPoint` has already refused this array, so the reason is about points; any other value
    // goes on to `NodeQuery::FromJson`, which supplies its own reason.
    if (value.is_array()) {
        why = "a point is [x, y] with two numbers";
        return false;
    }
    out.target = NodeQuery::FromJson(value, &why);
    return out.target.has_value();
}

// The keyboard keys a "key" step may name besides "back" and "menu".
constexpr const char* kKeyNameList =
    "\"left\", \"right\", \"up\", \"down\", \"enter\", \"space\", \"escape\", \"p\", \"g\", \"h\", \"x\", \"t\", \"1\", \"2\", \"3\"";

// Compares names exactly, case included. "back" and "menu" are not in the table because `RunStep`
// sends them through `PressBack` and `PressMenu`. A key added here belongs in `kKeyNameList` too,
// or the message for a bad "key" step will not offer it.
std::optional<KeyCode> KeyByName(const std::string& name) {
    static const std::pair<const char*, KeyCode> kNames[] = {
        {"left", KeyCode::Left},   {"right", KeyCode::Right}, {"up", KeyCode::Up}, {"down", KeyCode::Down},
        {"enter", KeyCode::Enter}, {"space", KeyCode::Space}, {"escape", KeyCode::Escape},
        {"p", KeyCode::P},         {"g", KeyCode::G},         {"h", KeyCode::H},   {"x", KeyCode::X},   {"t", KeyCode::T},
        {"1", KeyCode::Num1},      {"2", KeyCode::Num2},      {"3", KeyCode::Num3},
    };
    for (const auto& [text, code] : kNames) {
        if (name == text) return code;
    }
    return std::nullopt;
}

// The keys a step of each kind may have besides its own.
const std::set<std::string>& ExtraKeys(const std::string& word) {
    static const std::set<std::string> none{"comment", "optional"};
    static const std::set<std::string> touch{"comment", "optional", "at"};
    static const std::set<std::string> until{"comment", "optional", "timeout"};
    if (word == "touch") return touch;
    if (word == "until") return until;
    return none;
}

// Parses one step; empty when it is good, else why not.
std::string ParseStep(const json& value, ScriptStep& step) {
    static const char* kKinds[] = {"advance", "frames", "tap", "drag", "touch", "key",
                                   "until", "dump", "screenshot", "autoplay"};
    if (!value.is_object()) return "a step is an object such as {\"advance\": 1}";
    std::string word;
    // The loop goes on after a match, so a step with two kinds is refused instead of one being
    // dropped silently: with "tap" and "drag" both present, `word` is already "tap" when "drag"
    // turns up.
    for (const char* kind : kKinds) {
        if (!value.contains(kind)) continue;
        if (!word.empty()) return "one step, one kind: both \"" + word + "\" and \"" + kind + "\"";
        word = kind;
    }
    if (word.empty()) {
        const std::string first = value.empty() ? std::string("nothing") : "\"" + value.begin().key() + "\"";
        return "unknown step kind " + first +
               " (advance, frames, tap, drag, touch, key, until, dump, screenshot, autoplay)";
    }
    // A misspelt key fails the script instead of leaving a default quietly in force. The kind must
    // be known first, because the extras depend on it: "timeout" passes beside "until" but not
    // beside "tap".
    for (const auto& [key, field] : value.items()) {
        if (key != word && !ExtraKeys(word).count(key)) return "\"" + word + "\" takes no \"" + key + "\"";
    }
    step.word = word;
    if (value.contains("optional")) {
        if (!value.at("optional").is_boolean()) return "\"optional\" wants true or false";
        step.optional = value.at("optional").get<bool>();
    }
    const json& arg = value.at(word);
    std::string why;
    if (word == "advance") {
        step.kind = ScriptStep::Kind::Advance;
        if (!ReadSeconds(arg, step.seconds)) return "\"advance\" wants seconds from 0 to 86400";
    } else if (word == "frames") {
        step.kind = ScriptStep::Kind::Frames;
        // The range is checked as long long before the value is narrowed to int. The upper bound
        // equals 86400 s at 60 frames a second, the same span that `kLongestSeconds` allows.
        if (!arg.is_number_integer() || arg.get<long long>() < 0 || arg.get<long long>() > 5184000)
            return "\"frames\" wants a whole number from 0";
        step.frames = arg.get<int>();
    } else if (word == "tap") {
        step.kind = ScriptStep::Kind::Tap;
        if (!ReadPlace(arg, step.at, why)) return "\"tap\": " + why;
    } else if (word == "drag") {
        step.kind = ScriptStep::Kind::Drag;
        if (!arg.is_object() || !arg.contains("from") || !arg.contains("to"))
            return "\"drag\" wants {\"from\": [x, y] or a target, \"to\": [x, y], \"seconds\": S}";
        for (const auto& [key, field] : arg.items()) {
            if (key != "from" && key != "to" && key != "seconds") return "\"drag\" takes no \"" + key + "\"";
        }
        if (!ReadPlace(arg.at("from"), step.at, why)) return "\"drag\" from: " + why;
        if (!ReadPoint(arg.at("to"), step.to)) return "\"drag\" to: a point is [x, y] with two numbers";
        step.seconds = 0.25;
        if (arg.contains("seconds") && !ReadSeconds(arg.at("seconds"), step.seconds))
            return "\"drag\" seconds: from 0 to 86400";
    } else if (word == "touch") {
        step.kind = ScriptStep::Kind::Touch;
        if (!arg.is_string()) return "\"touch\" wants \"down\", \"move\", \"up\" or \"cancel\"";
        step.text = arg.get<std::string>();
        if (step.text != "down" && step.text != "move" && step.text != "up" && step.text != "cancel")
            return "\"touch\" wants \"down\", \"move\", \"up\" or \"cancel\", not \"" + step.text + "\"";
        // A touch takes coordinates only, not a target: `RunStep` dereferences `at.point` and
        // counts on this check.
        Vec2 point;
        if (!value.contains("at") || !ReadPoint(value.at("at"), point)) return "\"touch\" wants \"at\": [x, y]";
        step.at.point = point;
    } else if (word == "key") {
        step.kind = ScriptStep::Kind::Key;
        if (!arg.is_string() || (arg.get<std::string>() != "back" && arg.get<std::string>() != "menu" &&
                                 !KeyByName(arg.get<std::string>())))
            return std::string("\"key\" wants \"back\", \"menu\" or ") + kKeyNameList;
        step.text = arg.get<std::string>();
    } else if (word == "until") {
        // All three forms of "until" use this field as their timeout, so it is filled before the
        // form of the argument is looked at.
        step.seconds = ScriptRunner::kDefaultTimeout;
        if (value.contains("timeout") && !ReadSeconds(value.at("timeout"), step.seconds))
            return "\"timeout\" wants seconds from 0 to 86400";
        if (arg.is_object() && arg.contains("scene")) {
            step.kind = ScriptStep::Kind::UntilScene;
            // A scene is matched by its class alone, so a second key such as "index" is refused
            // rather than ignored.
            if (arg.size() != 1 || !arg.at("scene").is_string()) return "\"until\" {\"scene\": CLASS} wants one class name";
            step.text = arg.at("scene").get<std::string>();
        } else if (arg.is_object() && arg.contains("gone")) {
            step.kind = ScriptStep::Kind::UntilGone;
            if (arg.size() != 1) return "\"until\" {\"gone\": TARGET} takes nothing else";
            auto target = NodeQuery::FromJson(arg.at("gone"), &why);
            if (!target) return "\"until\" gone: " + why;
            step.target = *target;
        } else {
            step.kind = ScriptStep::Kind::Until;
            auto target = NodeQuery::FromJson(arg, &why);
            if (!target) return "\"until\": " + why;
            step.target = *target;
        }
    } else if (word == "dump" || word == "screenshot") {
        step.kind = word == "dump" ? ScriptStep::Kind::Dump : ScriptStep::Kind::Screenshot;
        // Only the type and an empty name are caught here; a path that cannot be written shows up
        // when the step runs.
        if (!arg.is_string() || arg.get<std::string>().empty()) return "\"" + word + "\" wants a file name";
        step.text = arg.get<std::string>();
    } else if (word == "autoplay") {
        step.kind = ScriptStep::Kind::Autoplay;
        if (!arg.is_number_integer() || arg.get<long long>() < 0 || arg.get<long long>() > 100)
            return "\"autoplay\" wants a robot level (0 stops)";
        step.level = arg.get<int>();
    }
    return {};
}

}  // namespace

// Gives the whole script or nothing: the first bad step ends the parse and the steps read so far
// are dropped. `error` may be null, and then only the reason is lost. Steps count from 0, so a bad
// second element is reported as "step 1: ...".
std::optional<Script> Script::Parse(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Script> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Scripts are small; a deeply nested file is not one (and must not exhaust the stack).
    if (engine::JsonDepth(text, 32) > 32) return fail("nested more than 32 deep");
    if (std::string problem = engine::JsonTextProblem(text); !problem.empty()) return fail("the script " + problem);
    // The false turns exceptions off: broken JSON gives a discarded value, tested next, instead of
    // throwing.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) return fail("not valid JSON");
    if (!document.is_array()) return fail("a script is a JSON array of steps");
    Script script;
    for (std::size_t index = 0; index < document.size(); ++index) {
        ScriptStep step;
        const std::string why = ParseStep(document[index], step);
        if (!why.empty()) return fail("step " + std::to_string(index) + ": " + why);
        script.steps.push_back(std::move(step));
    }
    return script;
}

// A file that cannot be read is reported with the reader's reason unchanged, while a parse error
// gets the quoted path put in front of it.
std::optional<Script> Script::Load(const std::string& path, std::string* error) {
    std::string text, why;
    if (!engine::ReadInputFile(path, kLargestScript, &text, &why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    auto script = Parse(text, &why);
    if (!script && error) *error = engine::QuoteForLine(path) + ": " + why;
    return script;
}

std::string ScriptRunner::Failure::Line() const { return "step " + std::to_string(index) + " (" + word + "): " + why; }

// The runner is kept by reference and the application by plain pointer, so both must outlive this
// object. One dumper serves all the steps, because it remembers between dumps which audio events
// it has seen.
ScriptRunner::ScriptRunner(HeadlessRunner& runner, Application* application)
    : runner_(runner), app_(application), dumper_(application) {}

// The application's hook runs before the director's tick and gets the same delta, so whatever it
// changes is in place for that tick.
void ScriptRunner::Frame(double delta) {
    if (app_) app_->BeginFrame(delta);
    runner_.StepUndrawn(delta);
}

std::optional<ScriptRunner::Failure> ScriptRunner::Run(const Script& script) {
    for (std::size_t index = 0; index < script.steps.size(); ++index) {
        const ScriptStep& step = script.steps[index];
        // Asked before the step runs, so a step that itself ends the application is judged by its
        // own result, and it is the next one that fails with this reason. That failure stops the
        // script even when the step is optional.
        const bool ended = Director::Instance().HasEnded();
        std::string why = ended ? "the application has ended" : RunStep(step);
        if (why.empty()) continue;
        if (step.optional && !ended) {
            DebugLog("script: step %zu (%s) skipped: %s", index, step.word.c_str(), why.c_str());
            continue;
        }
        return Failure{index, step.word, std::move(why)};
    }
    return std::nullopt;
}

std::optional<Vec2> ScriptRunner::Resolve(const ScriptPlace& place, std::string& why) const {
    if (place.point) return place.point;
    const std::vector<DrawnNode> nodes = DrawnNodes();
    if (auto found = place.target->Find(nodes)) return found->Centre();
    // This second pass serves only the message, telling a missing node from an index set too high:
    // with index 2 and two matching nodes the reason starts "only 2 drawn nodes match".
    int matches = 0;
    for (const auto& drawn : nodes) matches += place.target->Matches(drawn);
    why = matches == 0 ? "no drawn node matches " + place.target->Describe()
                       : "only " + std::to_string(matches) + " drawn nodes match " + place.target->Describe();
    return std::nullopt;
}

std::string ScriptRunner::Advance(double seconds) {
    // The end is fixed once, so frame lengths cannot add up to a drift. From 0, a wait of 0.04 s
    // runs as two frames of 1/60 s and a last one of about 0.0067 s. The 1e-9 slack keeps rounding
    // from adding one more, almost empty frame; 0 seconds runs none.
    const double end = runner_.Now() + seconds;
    // Whole frames, the last one shortened so that the clock lands on the end.
    while (runner_.Now() + 1e-9 < end) {
        if (Director::Instance().HasEnded()) return "the application ended after " + std::to_string(runner_.Now()) + " s";
        Frame(std::min(kFrame, end - runner_.Now()));
    }
    return {};
}

// The condition is tested before the first frame and again after each one, ahead of the clock. One
// already met costs no time, a timeout of 0 is a single look at the scene, and the frame that
// reaches the limit still counts: with 10 s, about 600 frames run and the state after the last is
// checked before the wait fails.
std::string ScriptRunner::WaitFor(const ScriptStep& step) {
    auto done = [&] {
        switch (step.kind) {
            case ScriptStep::Kind::UntilScene: return RunningSceneClass() == step.text;
            // Met as soon as the wanted match is not found, so with index 1 it is enough that
            // fewer than two matches remain. The node list is built anew at each look, since a
            // frame may add, remove or hide nodes.
            case ScriptStep::Kind::UntilGone: return !step.target.Find(DrawnNodes()).has_value();
            default: return step.target.Find(DrawnNodes()).has_value();
        }
    };
    const double start = runner_.Now();
    while (!done()) {
        if (runner_.Now() - start + 1e-9 >= step.seconds || Director::Instance().HasEnded()) {
            char waited[32];
            std::snprintf(waited, sizeof waited, "%g s", runner_.Now() - start);
            const std::string ended = Director::Instance().HasEnded() ? " (the application ended)" : "";
            switch (step.kind) {
                case ScriptStep::Kind::UntilScene:
                    return "the scene is " + RunningSceneClass() + ", not " + step.text + ", after " + waited + ended;
                case ScriptStep::Kind::UntilGone:
                    return step.target.Describe() + " is still drawn after " + waited + ended;
                default: return "nothing drawn matches " + step.target.Describe() + " after " + waited + ended;
            }
        }
        Frame();
    }
    return {};
}

std::string ScriptRunner::Dump(const std::string& path) {
    const json dump = dumper_.Dump(runner_.Now());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + path;
    // Texts come from the game: bad UTF-8 shows as replacement marks, never stops the dump.
    out << dump.dump(1, ' ', false, json::error_handler_t::replace) << '\n';
    // The stream buffers its output, so a full disk may show only at the flush; that is why the
    // state is tested again after it.
    out.flush();
    if (!out) return "cannot write " + path;
    return {};
}

std::string ScriptRunner::RunStep(const ScriptStep& step) {
    std::string why;
    switch (step.kind) {
        case ScriptStep::Kind::Advance: return Advance(step.seconds);
        case ScriptStep::Kind::Frames:
            // An application that ends partway stops the loop without a failure here; `Run`
            // reports the end at the following step, if there is one.
            for (int i = 0; i < step.frames && !Director::Instance().HasEnded(); ++i) Frame();
            return {};
        case ScriptStep::Kind::Tap: {
            auto point = Resolve(step.at, why);
            if (!point) return why;
            runner_.Tap(*point);
            return {};
        }
        case ScriptStep::Kind::Drag: {
            auto from = Resolve(step.at, why);
            if (!from) return why;
            runner_.TouchDown(*from);
            // Frames run between the moves, so the game sees the finger travel rather than jump.
            // The default 0.25 s gives 15 frames: from x = 100 to x = 250, move i lands on 100 +
            // 10 * i and the 15th on the end point. The start was looked up once, so the path does
            // not follow a node that moves meanwhile.
            const int frames = static_cast<int>(std::lround(step.seconds / kFrame));
            for (int i = 1; i <= frames; ++i) {
                Frame();
                const float t = static_cast<float>(i) / static_cast<float>(frames);
                runner_.TouchMove({from->x + (step.to.x - from->x) * t, from->y + (step.to.y - from->y) * t});
            }
            // A drag shorter than half a frame rounds to 0 frames; this one move still brings the
            // touch to the end point before it is lifted.
            if (frames == 0) runner_.TouchMove(step.to);
            runner_.TouchUp(step.to);
            return {};
        }
        case ScriptStep::Kind::Touch: {
            const Vec2 at = *step.at.point;
            if (step.text == "down") runner_.TouchDown(at);
            else if (step.text == "move") runner_.TouchMove(at);
            else if (step.text == "up") runner_.TouchUp(at);
            else runner_.TouchCancel(at);
            return {};
        }
        case ScriptStep::Kind::Key:
            if (step.text == "back") runner_.PressBack();
            else if (step.text == "menu") runner_.PressMenu();
            else runner_.PressKey(*KeyByName(step.text));
            return {};
        case ScriptStep::Kind::Until:
        case ScriptStep::Kind::UntilScene:
        case ScriptStep::Kind::UntilGone: return WaitFor(step);
        case ScriptStep::Kind::Dump: return Dump(step.text);
        case ScriptStep::Kind::Screenshot:
            runner_.Render();
            return runner_.SaveScreenshot(step.text) ? std::string() : "cannot write " + step.text;
        case ScriptStep::Kind::Autoplay:
            // Either the application or its hook may be missing; that is an ordinary failure,
            // which "optional" can turn into a log line.
            if (!app_ || !app_->GetAutoplayHook()) return "this game has no autoplay";
            app_->GetAutoplayHook()(step.level);
            return {};
    }
    return "unknown step";
}

}  // namespace engine
