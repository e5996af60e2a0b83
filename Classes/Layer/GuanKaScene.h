// GuanKaScene: the level-map scene, where the campaign is played from.
//
// Shows one of three panels at a time: the level map (GuanKaLayer), the
// achievement list (GameCjLayer) and the level information (GkInfoLayer),
// with a column of buttons to switch between them and to return. The return
// button and the back key go from a list back to the map, and from the map to
// the main menu.
#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/SceneGraph.h"

class GuanKaLayer;
class GameCjLayer;
class GkInfoLayer;

class GuanKaScene : public engine::Scene {
public:
    std::string_view ClassName() const override { return "GuanKaScene"; }
    static std::unique_ptr<GuanKaScene> create();

    void menuCjSceneCallback(engine::MenuItem* item);
    void menuGkInfoSceneCallback(engine::MenuItem* item);
    void menuBackCallback(engine::MenuItem* item);
    void onBack();
    void setButtonVisible(bool visible);

    GuanKaLayer* Map() const { return map_; }
    GameCjLayer* ChengJiu() const { return cj_; }
    GkInfoLayer* Info() const { return info_; }
    engine::Menu* Buttons() const { return buttons_; }

    GuanKaScene();

private:
    void Build();
    void Show(engine::Layer* panel);

    GuanKaLayer* map_ = nullptr;  // children
    GameCjLayer* cj_ = nullptr;
    GkInfoLayer* info_ = nullptr;
    engine::Menu* buttons_ = nullptr;
};
