// The scene dump: what is on screen, as data.
//
// Lists every drawn node of the running scene (visible with all its
// ancestors, displayed opacity above 0) in draw order, with the facts a test
// or a script looks for: class, name, frame or picture, label text, its box
// in design coordinates, its place in draw order, opacity, tint, whether it
// is enabled (no disabled menu item or menu above it) and whether it takes
// touches. `SceneDumper` writes the whole dump as JSON, with the scene's
// class, the clock, the pause state and the audio (the music playing, both
// volumes, the effects started since its previous dump), and lets the
// application add its own fields. `NodeQuery` finds drawn nodes by text,
// frame, class or name for scripted taps. Calls the scene graph, the asset
// lookup and the audio engine; called by the script runner and by tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Geometry.h"
#include "engine/scene/Application.h"
#include "engine/scene/Node.h"

namespace engine {

struct DrawnNode {
    const Node* node = nullptr;
    Rect rect;                   // design coordinates, origin bottom-left
    std::uint8_t opacity = 255;  // as displayed (after the parents' opacity)
    int drawIndex = 0;           // place in draw order, from 0
    bool enabled = true;

    Vec2 Centre() const { return {rect.MidX(), rect.MidY()}; }
};

// The running scene's drawn nodes in draw order (empty without a scene).
std::vector<DrawnNode> DrawnNodes();

// The class a dump reports for the running scene: the scene's own class, or,
// for a plain engine scene, the class of the screen layer it holds (its first
// child that is a game class: `LoadingScene`, `GameCScene`, ...).
std::string RunningSceneClass();

// A frame's or picture's name as the game asks for it: a picture's full path
// is given relative to the asset folder it was found in.
std::string FrameNameOf(const Node& node);
// A label's text (TrueType or bitmap font); empty for other nodes.
std::string TextOf(const Node& node);

nlohmann::json DescribeNode(const DrawnNode& drawn);

// Which drawn nodes a script means: every given field must match exactly;
// index picks the k-th match in draw order.
struct NodeQuery {
    std::optional<std::string> text;
    std::optional<std::string> frame;
    std::optional<std::string> className;
    std::optional<std::string> name;
    int index = 0;

    // From {"text": T} / {"frame": F} / {"class": C} / {"name": N} with an
    // optional "index"; nullopt with the reason for anything else.
    static std::optional<NodeQuery> FromJson(const nlohmann::json& value, std::string* error);
    bool Matches(const DrawnNode& drawn) const;
    // The index-th match, or nullopt.
    std::optional<DrawnNode> Find(const std::vector<DrawnNode>& nodes) const;
    std::string Describe() const;  // the query as JSON text, for messages
};

class SceneDumper {
public:
    // The application (may be null) adds its own top-level fields.
    explicit SceneDumper(const Application* application = nullptr) : application_(application) {}
    nlohmann::json Dump(double clock);

private:
    nlohmann::json Audio();
    const Application* application_;
    std::size_t audioEventsSeen_ = 0;
    const void* audioEngineSeen_ = nullptr;
};

}  // namespace engine
