// GameCjLayer: the achievement list, the second panel of the level-map scene.
//
// One entry per achievement of "cj.xml", light when its earned flag is set in
// the settings store and dark while it is open, under the level map's frame;
// the list scrolls as every panel of the level map does (ScrolledPanel). It only reads: achievements are earned elsewhere. The
// entries are built once, with the panel; the level-map scene shows and hides
// the panel and switches its touch.
#pragma once

#include <memory>
#include <string_view>

#include "Classes/Data/DataTypes.h"
#include "Classes/Layer/ScrolledPanel.h"
#include "engine/scene/SceneGraph.h"

// One entry: the body and three labels (the word, the name, the description).
class GameCjSprite : public engine::Sprite {
public:
    std::string_view ClassName() const override { return "GameCjSprite"; }
    static std::unique_ptr<GameCjSprite> cjWithFrameName(const CHENGJIU* records, int index, engine::Size entrySize);
    bool IsEarned() const { return earned_; }

private:
    bool earned_ = false;
};

// The entries, placed downwards from the top of the list.
class GameCjBatch : public engine::Node {
public:
    std::string_view ClassName() const override { return "GameCjBatch"; }
    static std::unique_ptr<GameCjBatch> create() { return std::make_unique<GameCjBatch>(); }
    void SetAllCj(const CHENGJIU* records, int count, engine::Size entrySize);
};

class GameCjLayer : public ScrolledPanel {
public:
    std::string_view ClassName() const override { return "GameCjLayer"; }
    static constexpr const char* kEarnedFrame = "cj_list_1.png";
    static constexpr const char* kOpenFrame = "cj_list_2.png";

    static std::unique_ptr<GameCjLayer> create();

    GameCjBatch* Batch() const { return batch_; }
    int Count() const { return count_; }
    engine::Size EntrySize() const { return entrySize_; }

    GameCjLayer();

private:
    void Build();
    GameCjBatch* batch_ = nullptr;  // a child
    int count_ = 0;
    engine::Size entrySize_;
};
