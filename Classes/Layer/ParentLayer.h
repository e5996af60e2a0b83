// ParentLayer: the base of the layers that answer the message dialog.
//
// A colour layer with the two answers of a GameMessage: onCancel and
// onConfirm with the kind shown. The in-game menu and the level map derive
// from it.
#pragma once

#include <string_view>

#include "Classes/Layer/GameMessage.h"
#include "engine/scene/SceneGraph.h"

class ParentLayer : public engine::ColorLayer {
public:
    std::string_view ClassName() const override { return "ParentLayer"; }
    explicit ParentLayer(engine::Color4B color = {0, 0, 0, 0}) : engine::ColorLayer(color) {}
    virtual void onCancel(MessageType type) = 0;
    virtual void onConfirm(MessageType type) = 0;
};
