// GkInfoLayer: the level-information list, the third panel of the level-map
// scene.
//
// One entry per level (GkInfoDetailLayer): the level's name, the fast-mode
// note when the level plays 15-second turns, and the texts of its one-, two-
// and three-star conditions; the entries hang downwards from the top of the
// frame in a node (GkInfoBatch) that scrolls like the achievement list.
#pragma once

#include <memory>
#include <string_view>

#include "Classes/Data/DataTypes.h"
#include "Classes/Layer/ScrolledPanel.h"
#include "engine/scene/SceneGraph.h"

// One level's entry, 328 units wide; its height depends on what it shows.
class GkInfoDetailLayer : public engine::Layer {
public:
    std::string_view ClassName() const override { return "GkInfoDetailLayer"; }
    static constexpr float kWidth = 328.0f;
    static constexpr const char* kFastModeText = "本关为15秒出牌快牌模式";

    static std::unique_ptr<GkInfoDetailLayer> infoWithGk(const GUAN_KA* records, int index, bool isLast);
    float Height() const { return ContentSize().height; }
};

// The entries, with the running total of their heights.
class GkInfoBatch : public engine::Node {
public:
    std::string_view ClassName() const override { return "GkInfoBatch"; }
    static std::unique_ptr<GkInfoBatch> create() { return std::make_unique<GkInfoBatch>(); }
    void SetAllGk(const GUAN_KA* records, int count);
    float TotalHeight() const { return total_; }

private:
    float total_ = 0.0f;
};

class GkInfoLayer : public ScrolledPanel {
public:
    std::string_view ClassName() const override { return "GkInfoLayer"; }
    static std::unique_ptr<GkInfoLayer> create();

    GkInfoBatch* Batch() const { return batch_; }
    int Count() const { return count_; }

    GkInfoLayer() = default;

private:
    void Build();
    GkInfoBatch* batch_ = nullptr;  // a child
    int count_ = 0;
};
