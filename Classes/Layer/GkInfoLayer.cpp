/*
 * Builds the list of level descriptions shown in the level-map scene. Build opens the inherited
 * panel, has a GkInfoBatch stack one GkInfoDetailLayer per playable level, then gives that node
 * and its total height to HoldList before closing the panel. The batch must be filled first,
 * because the height passed on is the sum of the entries' heights.
 */
#include "Classes/Layer/GkInfoLayer.h"

#include <string>

#include "Classes/Data/MyTinyXmlParser.h"
#include "Classes/Layer/GuanKaBatch.h"

namespace {

constexpr engine::Color3B kNameColour{255, 86, 116};
constexpr engine::Color3B kTextColour{255, 250, 105};

}  // namespace

std::unique_ptr<GkInfoDetailLayer> GkInfoDetailLayer::infoWithGk(const GUAN_KA* records, int index, bool isLast) {
    const GUAN_KA& level = records[index];
    auto entry = std::make_unique<GkInfoDetailLayer>();
    const float E = kWidth;
    // The last level takes 100 units even when it is a fast one, since its entry shows a single
    // condition and no fast-mode note.
    const float h = isLast ? 100.0f : level.bFastMode ? 200.0f : 160.0f;
    entry->SetContentSize({E, h});

    auto name = engine::Label::Create(level.szName, "Verdana-Bold", 24);
    name->SetColor(kNameColour);
    // Adds one left-aligned text whose middle is y units above the entry's bottom. A fast entry of
    // 200 gets lines at 140, 100, 60 and 20, a normal one of 160 at 100, 60 and 20, so both keep a
    // 40-unit step.
    auto line = [&](std::string text, float y) {
        auto label = engine::Label::Create(std::move(text), "Verdana", 20);
        label->SetColor(kTextColour);
        label->SetAnchorPoint({0.0f, 0.5f});
        label->SetPosition(-0.4f * E, y);
        entry->AddChild(std::move(label));
    };
    if (isLast) {
        name->SetPosition(0.3f * E, 0.75f * h);
        line(level.szCondition1, 0.25f * h);
    } else if (level.bFastMode) {
        name->SetPosition(0.3f * E, 0.9f * h);
        line(kFastModeText, 0.7f * h);
        line(level.szCondition1, 0.5f * h);
        line(level.szCondition2, 0.3f * h);
        line(level.szCondition3, 0.1f * h);
    } else {
        name->SetPosition(0.3f * E, 7.0f / 8.0f * h);
        line(level.szCondition1, 5.0f / 8.0f * h);
        line(level.szCondition2, 3.0f / 8.0f * h);
        line(level.szCondition3, 1.0f / 8.0f * h);
    }
    entry->AddChild(std::move(name));
    return entry;
}

void GkInfoBatch::SetAllGk(const GUAN_KA* records, int count) {
    const engine::Size win = engine::Director::Instance().WinSize();
    total_ = 0.0f;
    for (int i = 0; i < count; ++i) {
        auto entry = GkInfoDetailLayer::infoWithGk(records, i, i == count - 1);
        // The height is added before placing because the position marks the entry's bottom edge:
        // heights 160 and 200 put the first two entries 160 and 360 below the 0.81 line.
        total_ += entry->Height();
        entry->SetPosition(0.35f * win.width, 0.81f * win.height - total_);
        AddChild(std::move(entry), 2);
    }
}

std::unique_ptr<GkInfoLayer> GkInfoLayer::create() {
    auto layer = std::make_unique<GkInfoLayer>();
    layer->Build();
    return layer;
}

void GkInfoLayer::Build() {
    OpenPanel();

    // The same levels as the map offers.
    count_ = GuanKaBatch::PlayableGuanKaCount();
    auto batch = GkInfoBatch::create();
    batch->SetAllGk(MyTinyXmlParser::GetGuanKa(), count_);
    // Read before the move, which leaves batch empty.
    const float height = batch->TotalHeight();
    batch_ = HoldList(std::move(batch), height);

    // A dim pane inside the frame keeps the light texts readable on the bright map picture.
    const engine::Size win = engine::Director::Instance().WinSize();
    auto pane = std::make_unique<engine::ColorLayer>(engine::Color4B{40, 10, 10, 150},
                                                     engine::Size{0.69f * win.width, 0.82f * win.height});
    pane->SetPosition(0.128f * win.width, 0.092f * win.height);
    AddChild(std::move(pane), 0);

    ClosePanel("gk_gksm_word.png");
}
