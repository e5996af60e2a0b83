// The game scene: one hand at the table. Holds the table's backdrop (the
// background and the level's name) and the table controller (GameDesk),
// which builds everything else. The next hand builds a new GameCScene.
#pragma once

#include <memory>

#include "engine/scene/SceneGraph.h"

class GameDesk;

class GameCScene : public engine::Scene {
public:
    std::string_view ClassName() const override { return "GameCScene"; }
    static constexpr int kTag = 2;
    static std::unique_ptr<GameCScene> create();
    // Makes the game scene the loading screen's game target (TARGET_GAME).
    static void RegisterScene();
    bool init();
    void OnExit() override;

    GameDesk* Desk() const { return desk_; }

private:
    GameDesk* desk_ = nullptr;  // child
    std::string background_;
    std::string levelName_;
};
