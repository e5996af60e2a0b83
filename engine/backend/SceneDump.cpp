/*
 * Flattens the running scene into one list of drawn nodes by a recursive walk, which both the JSON
 * dump and the script queries read. Description and matching use the same text and frame-name
 * lookups, so a value seen in a dump can be given back as a query. The list borrows its node
 * pointers from the scene graph, so take a fresh one after the scene has run. The dumper keeps
 * state between calls: how far it has read the audio engine's event record, so that a dump lists
 * the effects started since the one before.
 */
#include "engine/backend/SceneDump.h"

#include <cmath>
#include <string_view>

#include "engine/assets/FileUtils.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// The same walk as Node::Visit: negative z-orders before the node, the rest after.
void Walk(const Node& node, const Transform2D& parentToWorld, std::uint8_t parentOpacity, bool parentEnabled,
          std::vector<DrawnNode>& out) {
    if (!node.IsVisible()) return;
    const Transform2D world = node.NodeToParentTransform().Then(parentToWorld);
    const std::uint8_t displayed = MultiplyChannel(node.Opacity(), parentOpacity);
    // A node that does not cascade passes 255 on, so its children start afresh from their own
    // opacity, whatever the ancestors above it have.
    const std::uint8_t passed = node.CascadesOpacity() ? displayed : 255;
    bool enabled = parentEnabled;
    // The flag can turn false on the way down but not back to true, so a sprite inside a disabled
    // item, or an item inside a disabled menu, is reported as disabled.
    if (const auto* item = dynamic_cast<const MenuItem*>(&node)) enabled = enabled && item->IsEnabled();
    if (const auto* menu = dynamic_cast<const Menu*>(&node)) enabled = enabled && menu->IsEnabled();
    // The split relies on Children() listing negative z-orders first: this loop stops at the first
    // child with z 0 or more, and the loop after the node goes on from the same index.
    const std::vector<Node*> children = node.Children();
    std::size_t index = 0;
    for (; index < children.size() && children[index]->ZOrder() < 0; ++index)
        Walk(*children[index], world, passed, enabled, out);
    // A fully transparent node is left out, yet its children are still walked, because without
    // cascading they can be visible.
    if (displayed > 0) {
        const Size size = node.ContentSize();
        // The size is read before the push, so a node's draw index equals its position in the
        // list.
        out.push_back({&node, world.ApplyRect(Rect(0, 0, size.width, size.height)), displayed,
                       static_cast<int>(out.size()), enabled});
    }
    for (; index < children.size(); ++index) Walk(*children[index], world, passed, enabled, out);
}

// An engine class missing from this list would be taken for a game screen by RunningSceneClass
// when it sits directly under a plain Scene.
bool IsEngineClass(std::string_view name) {
    for (std::string_view engineName : {"Node", "Scene", "Layer", "ColorLayer", "Sprite", "SpriteBatchNode",
                                        "ProgressBar", "Label", "BitmapLabel", "Menu", "MenuItem", "MenuItemSprite"}) {
        if (name == engineName) return true;
    }
    return false;
}

// Keeps two decimals. Widening to double first matters for the JSON text: 0.8f comes out as 0.8,
// not as 0.800000011920929.
double Rounded(float value) { return std::round(static_cast<double>(value) * 100.0) / 100.0; }

}  // namespace

std::vector<DrawnNode> DrawnNodes() {
    std::vector<DrawnNode> nodes;
    if (const Scene* scene = Director::Instance().RunningScene()) Walk(*scene, Transform2D{}, 255, true, nodes);
    return nodes;
}

std::string RunningSceneClass() {
    const Scene* scene = Director::Instance().RunningScene();
    if (!scene) return "";
    if (scene->ClassName() != "Scene") return std::string(scene->ClassName());
    // Looks at direct children, not deeper: a game layer inside a plain Layer is not found, and
    // the answer stays "Scene".
    for (const Node* child : scene->Children()) {
        if (!IsEngineClass(child->ClassName())) return std::string(child->ClassName());
    }
    return "Scene";
}

std::string FrameNameOf(const Node& node) {
    const auto* sprite = dynamic_cast<const Sprite*>(&node);
    if (!sprite || !sprite->DisplayFrame()) return "";
    const SpriteFrame& frame = *sprite->DisplayFrame();
    // A frame with a sheet keeps its own name; an empty sheet marks a picture whose name is a
    // path.
    if (!frame.sheet.empty()) return frame.name;
    // A whole picture: named by its path, relative to the folder it was found in.
    for (const std::string& folder : FileUtils::Instance().SearchPaths()) {
        // An empty folder would turn into the prefix "/" and strip the leading slash from an
        // absolute path.
        if (folder.empty()) continue;
        // The closing slash makes the prefix end at a folder boundary: "res" must not match
        // "res2/a.png", while "res/ui/a.png" becomes "ui/a.png". The first search path that fits
        // wins.
        const std::string prefix = folder.back() == '/' ? folder : folder + "/";
        if (frame.name.compare(0, prefix.size(), prefix) == 0) return frame.name.substr(prefix.size());
    }
    return frame.name;
}

std::string TextOf(const Node& node) {
    if (const auto* label = dynamic_cast<const Label*>(&node)) return label->String();
    if (const auto* label = dynamic_cast<const BitmapLabel*>(&node)) return label->String();
    return "";
}

nlohmann::json DescribeNode(const DrawnNode& drawn) {
    const Node& node = *drawn.node;
    const Color3B color = node.Color();
    // The JSON library turns a list made up of string-first pairs into an object, and the inner
    // lists of numbers into arrays.
    return {
        {"class", std::string(node.ClassName())},
        {"name", node.Name()},
        {"frame", FrameNameOf(node)},
        {"text", TextOf(node)},
        {"rect", {Rounded(drawn.rect.origin.x), Rounded(drawn.rect.origin.y), Rounded(drawn.rect.size.width),
                  Rounded(drawn.rect.size.height)}},
        {"z", drawn.drawIndex},
        {"opacity", drawn.opacity},
        {"color", {color.r, color.g, color.b}},
        {"enabled", drawn.enabled},
        {"touch", node.TakesTouches()},
    };
}

std::optional<NodeQuery> NodeQuery::FromJson(const nlohmann::json& value, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<NodeQuery> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!value.is_object()) return fail("a target is an object such as {\"text\": \"...\"}");
    NodeQuery query;
    bool any = false;
    for (const auto& [key, field] : value.items()) {
        // Points at the member a string key fills, or is null for "index" and unknown keys.
        std::optional<std::string>* slot = key == "text"    ? &query.text
                                           : key == "frame" ? &query.frame
                                           : key == "class" ? &query.className
                                           : key == "name"  ? &query.name
                                                            : nullptr;
        if (slot) {
            if (!field.is_string()) return fail("target field \"" + key + "\" wants a string");
            *slot = field.get<std::string>();
            any = true;
        } else if (key == "index") {
            // The range is checked as long long before the value is narrowed to int. A number
            // written as 1.0 is a float to the JSON library and is refused.
            if (!field.is_number_integer() || field.get<long long>() < 0 || field.get<long long>() > 100000)
                return fail("target \"index\" wants a whole number from 0");
            query.index = field.get<int>();
        } else {
            return fail("unknown target field \"" + key + "\" (text, frame, class, name, index)");
        }
    }
    // An index alone would match every drawn node, so at least one describing field is required.
    if (!any) return fail("a target needs text, frame, class or name");
    return query;
}

// Unset fields are skipped, but a field set to an empty string is compared: {"text": ""} matches
// nodes without text.
bool NodeQuery::Matches(const DrawnNode& drawn) const {
    const Node& node = *drawn.node;
    if (className && node.ClassName() != *className) return false;
    if (name && node.Name() != *name) return false;
    if (text && TextOf(node) != *text) return false;
    if (frame && FrameNameOf(node) != *frame) return false;
    return true;
}

std::optional<DrawnNode> NodeQuery::Find(const std::vector<DrawnNode>& nodes) const {
    int seen = 0;
    for (const DrawnNode& drawn : nodes) {
        if (!Matches(drawn)) continue;
        // Compares the count before raising it: with matches at positions 3, 7 and 9, index 1
        // gives the node at 7.
        if (seen++ == index) return drawn;
    }
    return std::nullopt;
}

std::string NodeQuery::Describe() const {
    nlohmann::json out = nlohmann::json::object();
    if (text) out["text"] = *text;
    if (frame) out["frame"] = *frame;
    if (className) out["class"] = *className;
    if (name) out["name"] = *name;
    if (index) out["index"] = index;
    return out.dump();
}

nlohmann::json SceneDumper::Audio() {
    AudioEngine& audio = AudioEngine::Instance();
    nlohmann::json out;
    out["musicVolume"] = Rounded(audio.BackgroundMusicVolume());
    out["effectsVolume"] = Rounded(audio.EffectsVolume());
    // Both keys are set up front so that a dump has them with any engine; one that is not a
    // RecordingAudio leaves the effects empty.
    out["music"] = nullptr;
    out["effects"] = nlohmann::json::array();
    if (auto* recording = dynamic_cast<RecordingAudio*>(&audio)) {
        if (recording->IsBackgroundMusicPlaying()) out["music"] = recording->CurrentMusic();
        const auto& events = recording->Events();
        // Counted over the engine's whole record, including events it let go.
        const std::size_t dropped = recording->Dropped(), total = dropped + events.size();
        // A new engine, or one whose record was cleared, starts the count again.
        if (audioEngineSeen_ != recording || audioEventsSeen_ > total) audioEventsSeen_ = 0;
        // Turns a position in the whole record into one in the kept events. With 10 dropped and 5
        // kept, having seen 12 starts at 2 and reads the last three; having seen 8 starts at 0,
        // and events 8 and 9 go unreported.
        for (std::size_t i = audioEventsSeen_ > dropped ? audioEventsSeen_ - dropped : 0; i < events.size(); ++i)
            if (events[i].what == "effect") out["effects"].push_back(events[i].file);
        audioEventsSeen_ = total;
        audioEngineSeen_ = recording;
    } else if (audio.IsBackgroundMusicPlaying()) {
        out["music"] = "";  // playing, but this engine does not tell which file
    }
    return out;
}

// Each call uses up the new effects, so an extra dump in between takes them away from the next
// one.
nlohmann::json SceneDumper::Dump(double clock) {
    nlohmann::json dump;
    dump["scene"] = RunningSceneClass();
    dump["clock"] = std::round(clock * 1000.0) / 1000.0;
    dump["paused"] = Director::Instance().IsPaused();
    nlohmann::json nodes = nlohmann::json::array();
    for (const DrawnNode& drawn : DrawnNodes()) nodes.push_back(DescribeNode(drawn));
    dump["nodes"] = std::move(nodes);
    dump["audio"] = Audio();
    // Runs last, when the dump already holds all the fields set here.
    if (application_) application_->ExtendDump(dump);
    return dump;
}

}  // namespace engine
