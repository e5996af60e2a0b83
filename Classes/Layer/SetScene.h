// SetScene: the settings screen of the main menu.
//
// The background and the rule options dialog (GameSet, shown as type 0: its
// return button leads to the main menu). The back key (Escape) and Enter do
// what the return button does.
#pragma once

#include <string_view>

#include <memory>

#include "engine/scene/SceneGraph.h"

class GameSet;

class SetScene : public engine::Layer {
public:
    std::string_view ClassName() const override { return "SetScene"; }
    static std::unique_ptr<engine::Scene> scene();
    SetScene();
    ~SetScene() override;
    GameSet* GetGameSet() const { return gameSet_; }

    void OnKeyBackClicked() override;
    bool OnKeyPressed(engine::KeyCode code) override;

private:
    engine::Sprite* background_ = nullptr;
    GameSet* gameSet_ = nullptr;
};
