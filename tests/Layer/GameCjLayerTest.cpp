// The achievement list: earned and open entries, the description as a whole
// string, the scroll bounds of a short list, the glide and the spring-back.
#include <string>

#include "Classes/Data/MyTinyXmlParser.h"
#include "Classes/Layer/GameCjLayer.h"
#include "tests/Layer/AppScreensTestSupport.h"
#include "tests/Layer/ScreenFixture.h"

namespace {

using screentest::FindAll;

class GameCjLayerTest : public screentest::ScreenTest {
protected:
    GameCjLayer* Build() {
        auto scene = std::make_unique<engine::Scene>();
        layer_ = scene->AddChild(GameCjLayer::create());
        Run(std::move(scene));
        return layer_;
    }
    float ListY() const { return layer_->Batch()->Position().y; }
    GameCjLayer* layer_ = nullptr;
};

TEST_F(GameCjLayerTest, EarnedEntriesAreLightAndOpenOnesDark) {
    const CHENGJIU* records = MyTinyXmlParser::GetChengJiu();
    Store().SetBool(records[1].szKey, true);
    Store().SetBool(records[4].szKey, false);
    Build();
    std::vector<GameCjSprite*> entries = FindAll<GameCjSprite>();
    ASSERT_EQ(int(entries.size()), layer_->Count());
    ASSERT_GT(layer_->Count(), 5);
    for (int i = 0; i < layer_->Count(); ++i) {
        EXPECT_EQ(entries[i]->IsEarned(), i == 1) << i;
        const char* frame = i == 1 ? GameCjLayer::kEarnedFrame : GameCjLayer::kOpenFrame;
        EXPECT_EQ(entries[i]->DisplayFrame()->name, frame) << i;
    }
    // Entry i hangs (i + 1) entry heights below 0.91 H.
    const float h = layer_->EntrySize().height;
    ASSERT_GT(h, 0);
    EXPECT_FLOAT_EQ(entries[2]->Position().y, 0.91f * 640 - 3 * h);
    EXPECT_FLOAT_EQ(entries[2]->Position().x, 0.49f * 1138);
    EXPECT_FLOAT_EQ(layer_->MaxY(), layer_->Count() * h - 0.69f * 640);
}

TEST_F(GameCjLayerTest, ALongDescriptionIsShownWholeInBrackets) {
    apptest::AssetOverlay assets;
    std::string utf8;
    for (int i = 0; i < 84; ++i) utf8 += "长";
    utf8 += "xy";  // 254 bytes, the most the field holds: "(%s)" needs 257 with its end
    assets.Write("cj.xml", "<cj><e><id>1</id><key>cj_a</key><desc>" + utf8 +
                               "</desc><name>很长</name></e><e><id>2</id><key>cj_b</key><desc>短</desc><name>短</name></e></cj>");
    Build();
    ASSERT_EQ(layer_->Count(), 2);
    std::vector<engine::Label*> labels = FindAll<engine::Label>(FindAll<GameCjSprite>()[0]);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[2]->String(), "(" + utf8 + ")");
    EXPECT_EQ(labels[0]->String(), "成就: ");
    EXPECT_EQ(labels[1]->String(), "很长");
}

TEST_F(GameCjLayerTest, AShortListRestsAtZeroAndSpringsBackThere) {
    apptest::AssetOverlay assets;
    assets.Write("cj.xml", "<cj><e><id>1</id><key>cj_a</key><desc>一</desc><name>一</name></e></cj>");
    Build();
    EXPECT_EQ(layer_->MaxY(), 0.0f);  // one entry fits: no negative bound
    // Pulled up and let go: back to 0, not below it.
    Down({500, 300});
    Move({500, 400});
    Up({500, 400});
    Advance(0.6);
    EXPECT_FLOAT_EQ(ListY(), 0.0f);
    // Pulled down: back to 0 as well.
    Down({500, 300});
    Move({500, 200});
    Up({500, 200});
    Advance(0.6);
    EXPECT_FLOAT_EQ(ListY(), 0.0f);
}

TEST_F(GameCjLayerTest, AFlickGlidesAndAGlidePastTheEndSpringsBack) {
    Build();
    const float maxY = layer_->MaxY();
    ASSERT_GT(maxY, 200);
    // A slow drag to the middle, then a flick of 30 units in the last frame.
    Down({500, 100});
    Frames(1);
    Move({500, 200});
    Frames(1);
    Move({500, 230});
    Frames(1);
    Up({500, 230});
    EXPECT_TRUE(layer_->Scroller().IsGliding());
    EXPECT_FLOAT_EQ(layer_->Scroller().Speed(), 30.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(ListY(), 130 + 27);
    Frames(1);
    EXPECT_FLOAT_EQ(ListY(), 130 + 27 + 24.3f);
    Frames(60);
    const float rest = ListY();
    EXPECT_LT(rest, 130 + 300);  // the glide of 27 + 24.3 + ... stops at speed 2
    Frames(10);
    EXPECT_FLOAT_EQ(ListY(), rest);

    // Released exactly at the end: a glide, not a bounce.
    Down({500, 0});
    Move({500, maxY - rest});
    Up({500, maxY - rest});
    EXPECT_TRUE(layer_->Scroller().IsGliding());

    // A flick from near the end: the glide crosses it and ends with a 0.5 s move back to it.
    Down({500, 0});
    Move({500, -50});
    Up({500, -50});
    Down({500, 0});
    Frames(1);
    Move({500, 40});
    Frames(1);
    Up({500, 40});
    EXPECT_TRUE(layer_->Scroller().IsGliding());
    Frames(1);
    EXPECT_FALSE(layer_->Scroller().IsGliding());
    EXPECT_GT(ListY(), maxY - 10);
    Advance(0.55);
    EXPECT_FLOAT_EQ(ListY(), maxY);
    // Released beyond the end: straight back to it in 0.5 s.
    Down({500, 0});
    Move({500, 100});
    Up({500, 100});
    EXPECT_FALSE(layer_->Scroller().IsGliding());
    Advance(0.25);
    EXPECT_GT(ListY(), maxY);
    Advance(0.3);
    EXPECT_FLOAT_EQ(ListY(), maxY);
}

TEST_F(GameCjLayerTest, ADragDuringTheSpringBackStopsItFirst) {
    Build();
    Down({500, 300});
    Move({500, 100});
    Up({500, 100});  // 200 below 0: springs back in 0.5 s
    Advance(0.2);
    const float during = ListY();
    EXPECT_LT(during, 0);
    EXPECT_GT(during, -200);
    Down({500, 300});
    Move({500, 320});
    Advance(0.5);
    // The finger holds the list: the spring-back no longer pulls it.
    EXPECT_FLOAT_EQ(ListY(), during + 20);
    // A cancelled touch ends the drag like a release.
    Cancel({500, 320});
    Advance(0.6);
    EXPECT_FLOAT_EQ(ListY(), 0.0f);
}

}  // namespace
