// GameHelp: the content of the help screen, the two pages of "help.xml".
//
// Two left-aligned text labels in fixed boxes, one under the other; the help
// screen (HelpScene) scrolls the whole layer vertically.
#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/SceneGraph.h"

class GameHelp : public engine::Layer {
public:
    std::string_view ClassName() const override { return "GameHelp"; }
    static constexpr float kBoxWidth = 960.0f;
    static constexpr float kBoxHeight = 1640.0f;
    static constexpr float kMargin = 24.0f;

    static std::unique_ptr<GameHelp> create();
    engine::Label* Page(int index) const { return pages_[index]; }

    GameHelp() = default;

private:
    void Build();
    engine::Label* pages_[2] = {};  // children
};
