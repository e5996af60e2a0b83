// The table controller's parts for the coach: the hint panel, made with what
// it reads of the table, and the record of the hand for its review.
#include "Classes/Layer/GameDesk.h"
#include "Classes/Layer/HintPanel.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

std::unique_ptr<HintPanel> GameDesk::CreateHintPanel() {
    HintPanel::Inputs in;
    in.logic = &logic_;
    in.hand = hand_;
    in.bar = bar_;
    in.question = [this] { return question_; };
    in.step = [this] { return static_cast<int>(recorder_.TakenCount()); };
    in.kongPick = [this] { return state_ == DESK_MO_GANG; };
    in.names[0] = CommonFunction::kHumanName;
    for (std::uint8_t seat = 1; seat < GAME_PLAYER; ++seat) in.names[seat] = opponents_[seat - 1].szName;
    // Above the coin label at the left edge, under the table's other buttons.
    const engine::Director& director = engine::Director::Instance();
    const engine::Vec2 origin = director.VisibleOrigin();
    const engine::Size size = director.VisibleSize();
    in.buttonAt = {origin.x + 4.0f, 0.47f * size.height};
    in.boxAt = {origin.x + 0.2f * size.width, 0.85f * size.height};
    return HintPanel::create(std::move(in));
}

std::optional<HandRecord> GameDesk::ThisHandRecord() const {
    if (!HasReplay(true)) return std::nullopt;
    std::string why;
    std::optional<HandRecord> record = ParseHandRecord(recorder_.ToJson(logic_), &why);
    if (!record) engine::DebugLog("GameDesk: the hand's record does not read back: %s", why.c_str());
    return record;
}
