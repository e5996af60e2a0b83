// The achievement popup's queue: one after another, 3 s each with the sound,
// the oldest dropped when more than 20 wait, and plain messages kept whole.
#include "tests/Layer/MenuTestSupport.h"

namespace {
using namespace menutest;

using GameShowCJTest = MenuTest;

std::vector<CHENGJIU> Records(int first, int count) {
    std::vector<CHENGJIU> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        records[i].nID = static_cast<std::uint8_t>(first + i);
        std::snprintf(records[i].szName, sizeof records[i].szName, "成就%d", first + i);
        records[i].bValid = 1;
    }
    return records;
}

int GetSounds(engine::RecordingAudio& audio) {
    int count = 0;
    for (const auto& event : audio.EffectsPlayed()) count += event.file == "sound/get.mp3";
    return count;
}

TEST_F(GameShowCJTest, QueuedRecordsShowOneAfterAnother) {
    GameMenu* menu = MakeMenu();
    GameShowCJ* popup = menu->GetShowCJ();
    menu->showCJ(Records(1, 3));
    std::vector<std::string> shown;
    std::string last;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        Frames(1);
        const std::string text = popup->Popup()->Text()->String();
        if (popup->Popup()->IsVisible() && text != last) shown.push_back(text);
        last = popup->Popup()->IsVisible() ? text : "";
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"成就1", "成就2", "成就3"}));
    EXPECT_EQ(GetSounds(Audio()), 3);
    EXPECT_FALSE(popup->Popup()->IsVisible());
    EXPECT_FALSE(popup->IsScheduled("checkCJ"));

    // On the table the popup fades in at its place in the table's middle
    // (clear of the hands at the edges) and rests there.
    menu->showCJ(Records(30, 1));
    Frames(2);
    const engine::Vec2 place = popup->Popup()->Position();
    EXPECT_LT(place.y, 500.0f);
    EXPECT_LT(popup->Popup()->Opacity(), 255);
    Advance(2.0);
    EXPECT_EQ(popup->Popup()->Position(), place);
    EXPECT_EQ(popup->Popup()->Opacity(), 255);
    EXPECT_TRUE(popup->Popup()->Caption()->IsVisible());
    Advance(1.1);
    EXPECT_FALSE(popup->Popup()->IsVisible());

    // Elsewhere it slides in from above the top edge and rests below it.
    GameShowCJ* plain = menu->AddChild(GameShowCJ::create());
    plain->showCJ(Records(31, 1).data(), 1);
    Frames(2);
    const float half = plain->Popup()->ContentSize().height / 2;
    EXPECT_GT(plain->Popup()->Position().y, 640 - half);
    Advance(2.0);
    EXPECT_FLOAT_EQ(plain->Popup()->Position().y, 640 - half);
    Advance(1.1);
    EXPECT_FALSE(plain->Popup()->IsVisible());
}

TEST_F(GameShowCJTest, AFullQueueDropsTheOldestUnshown) {
    GameMenu* menu = MakeMenu();
    GameShowCJ* popup = menu->GetShowCJ();
    // Twenty-five at once: the first five are dropped, twenty are shown.
    menu->showCJ(Records(1, 25));
    EXPECT_EQ(popup->QueuedCount(), 20u);
    int shown = 0;
    std::string first;
    std::string previous;
    for (int frame = 0; frame < 60 * 70; ++frame) {
        Frames(1);
        const std::string text = popup->Popup()->IsVisible() ? popup->Popup()->Text()->String() : "";
        if (!text.empty() && text != previous) {
            if (shown++ == 0) first = text;
        }
        previous = text;
    }
    EXPECT_EQ(shown, 20);
    EXPECT_EQ(first, "成就6");
    EXPECT_TRUE(Log().Contains("ShowCJ: the queue is full; the oldest unshown popup (1) is dropped"));
}

TEST_F(GameShowCJTest, APlainMessageIsShownWholeWithoutTheCaption) {
    GameMenu* menu = MakeMenu();
    const std::string message = "您有幸发到好牌，努力做一把大胡吧！";
    ASSERT_GT(message.size(), sizeof(CHENGJIU{}.szName));  // longer than a record's name field
    menu->ShowCJMessage(message);
    Frames(2);
    ShowCJ* popup = menu->GetShowCJ()->Popup();
    EXPECT_EQ(popup->Text()->String(), message);
    EXPECT_FALSE(popup->Caption()->IsVisible());
    EXPECT_LE(popup->Text()->ScaleX(), 0.8f);
    // It fits on the popup.
    const float width = popup->Text()->ContentSize().width * popup->Text()->ScaleX();
    EXPECT_LE(width, popup->ContentSize().width * 0.8f + 0.5f);
    EXPECT_EQ(GetSounds(Audio()), 1);

    // A record of number 250 is the same plain message.
    CHENGJIU record{};
    record.nID = 250;
    std::snprintf(record.szName, sizeof record.szName, "%s", "好运");
    Advance(3.2);
    menu->showCJ(&record, true);
    Frames(2);
    EXPECT_EQ(popup->Text()->String(), "好运");
    EXPECT_FALSE(popup->Caption()->IsVisible());
    EXPECT_FLOAT_EQ(popup->Text()->ScaleX(), 0.8f);
}

}  // namespace
