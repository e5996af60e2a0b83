#include "Classes/Layer/GameHelp.h"

#include "Classes/Data/MyTinyXmlParser.h"

std::unique_ptr<GameHelp> GameHelp::create() {
    auto help = std::make_unique<GameHelp>();
    help->Build();
    return help;
}

void GameHelp::Build() {
    const float H = engine::Director::Instance().WinSize().height;
    // The first box spans H - 1640 to H, the second H - 2940 to H - 1300: the
    // second text starts 1300 units below the top of the screen.
    // Both boxes sit a small margin in from the left and top edges, clear of the background's border.
    const float y[2] = {H - kBoxHeight / 2 - kMargin, H - kBoxHeight - 480.0f - kMargin};
    for (int i = 0; i < 2; ++i) {
        auto label = engine::Label::Create(MyTinyXmlParser::GetHelp(i), "Thonburi", 22, {kBoxWidth, kBoxHeight},
                                           engine::TextHAlignment::Left, engine::TextVAlignment::Top);
        label->SetAnchorPoint({0.0f, 0.5f});
        label->SetPosition(kMargin * 2, y[i]);
        pages_[i] = AddChild(std::move(label), 1);
    }
}
