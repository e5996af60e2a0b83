/*
 * Builds the achievement list in one pass: Build measures one entry, counts the records, lets the
 * batch create and place the entries, and hands the batch with its total height to HoldList. Each
 * earned flag is read only while its entry is made, so one set later does not show until a new
 * panel is built.
 */
#include "Classes/Layer/GameCjLayer.h"

#include <string>

#include "Classes/Data/MyTinyXmlParser.h"
#include "engine/settings/SettingsStore.h"

namespace {

constexpr engine::Color3B kWordColour{255, 86, 116};
constexpr engine::Color3B kTextColour{255, 250, 105};

std::unique_ptr<engine::Label> EntryLabel(std::string text, const char* font, float size, engine::Color3B colour) {
    auto label = engine::Label::Create(std::move(text), font, size);
    label->SetColor(colour);
    return label;
}

}  // namespace

std::unique_ptr<GameCjSprite> GameCjSprite::cjWithFrameName(const CHENGJIU* records, int index,
                                                             engine::Size entrySize) {
    const CHENGJIU& record = records[index];
    auto entry = std::make_unique<GameCjSprite>();
    // A record with an empty key is never looked up in the store and counts as open.
    entry->earned_ =
        record.szKey[0] != '\0' && engine::SettingsStore::Shared().GetBool(record.szKey, false);
    auto frame = engine::SpriteFrameCache::Instance().SpriteFrameByName(entry->earned_ ? GameCjLayer::kEarnedFrame
                                                                                        : GameCjLayer::kOpenFrame);
    if (frame) entry->SetDisplayFrame(frame);
    entry->SetName(entry->earned_ ? "earned" : "open");
    const float w = entrySize.width, h = entrySize.height;

    entry->AddChild(EntryLabel("成就: ", "Verdana-Bold", 24, kWordColour), 2)->SetPosition(0.3f * w, 0.7f * h);
    entry->AddChild(EntryLabel(record.szName, "Verdana-Bold", 24, kTextColour), 2)->SetPosition(0.5f * w, 0.7f * h);
    // The description is a string of its own length: no fixed buffer to overflow.
    auto description = EntryLabel("(" + std::string(record.szDescription) + ")", "Verdana", 20, kTextColour);
    // Anchored at its left edge, so a description of any length starts at 0.2 of the entry's
    // width.
    description->SetAnchorPoint({0.0f, 0.5f});
    description->SetPosition(0.2f * w, 0.35f * h);
    entry->AddChild(std::move(description), 2);
    entry->SetVisible(true);
    return entry;
}

void GameCjBatch::SetAllCj(const CHENGJIU* records, int count, engine::Size entrySize) {
    const engine::Size win = engine::Director::Instance().WinSize();
    for (int i = 0; i < count; ++i) {
        auto entry = GameCjSprite::cjWithFrameName(records, i, entrySize);
        // The first entry sits one entry height below 0.91 of the window height, the third (i = 2)
        // three heights below it.
        entry->SetPosition(0.49f * win.width, 0.91f * win.height - float(i + 1) * entrySize.height);
        AddChild(std::move(entry), 2);
    }
}

GameCjLayer::GameCjLayer() = default;

std::unique_ptr<GameCjLayer> GameCjLayer::create() {
    auto layer = std::make_unique<GameCjLayer>();
    layer->Build();
    return layer;
}

void GameCjLayer::Build() {
    OpenPanel();
    // The earned picture sets the spacing for open entries too.
    entrySize_ = engine::Sprite::CreateWithFrameName(kEarnedFrame)->ContentSize();

    const CHENGJIU* records = MyTinyXmlParser::GetChengJiu();
    // Counting stops at the first invalid record, so records behind a gap are not listed; the
    // bound is tested before the record is read.
    count_ = 0;
    while (count_ < MAX_CHENGJIU && records[count_].bValid) ++count_;

    auto batch = GameCjBatch::create();
    batch->SetAllCj(records, count_, entrySize_);
    batch_ = HoldList(std::move(batch), float(count_) * entrySize_.height);

    ClosePanel("gk_cj_word.png");
}
