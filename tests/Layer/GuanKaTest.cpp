// The level map's parts: level sprites dressed by state, the placement in
// pages of twelve, the tags that make locked levels unchoosable, taps, and
// the one level count the map offers.
#include <string>
#include <vector>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Layer/GkInfoLayer.h"
#include "Classes/Layer/GuanKaBatch.h"
#include "Classes/Sprite/GuanKaSprite.h"
#include "tests/Layer/AppScreensTestSupport.h"
#include "tests/Layer/ScreenFixture.h"

namespace {

// Tests the level sprites and their batch in a bare scene, and further down the scrolling list of
// level entries. For the batch, stored locks and stars become each sprite's state and tag, a tap
// looks up the tag under it, and a hit goes through the callback into chosen_; the store therefore
// has to be filled before BuildBatch. The level counts and the list come from guanka.xml, which
// most of those tests overlay with a small generated one before reading it.
class GuanKaPartsTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile("Image/GK_new/guanka.plist");
    }
    // The batch moves into the scene and the scene into Run, so batch_ only borrows it. The
    // callback records each id reported, which lets a test compare the reports with the return
    // values.
    GuanKaBatch* BuildBatch(int count) {
        auto scene = std::make_unique<engine::Scene>();
        auto batch = GuanKaBatch::create();
        batch->FillGuanKa(count);
        batch->SetAllGuanKa(count);
        batch->SetChooseCallback([this](int id) { chosen_.push_back(id); });
        batch_ = scene->AddChild(std::move(batch), 1);
        Run(std::move(scene));
        return batch_;
    }
    GuanKaBatch* batch_ = nullptr;
    std::vector<int> chosen_;
};

TEST_F(GuanKaPartsTest, EachStateShowsItsChildren) {
    struct Case {
        GuanKaState state;
        const char* body;
        bool number, lock;
        // Gold counts the stars earned, dark the empty places behind them. A level that is not
        // locked shows all three dark stars whatever it has earned, a locked one none.
        int gold, dark;
    } cases[] = {
        {GK_STATE_OPEN, "gk_7.png", true, false, 0, 3},   {GK_STATE_LOCKED, "gk_un_pay.png", false, true, 0, 0},
        {GK_STATE_STAR1, "gk_7.png", true, false, 1, 3},  {GK_STATE_STAR2, "gk_7.png", true, false, 2, 3},
        {GK_STATE_STAR3, "gk_7.png", true, false, 3, 3},
    };
    for (const Case& c : cases) {
        // A new sprite for each case, so nothing left visible by the previous state can hide a
        // mistake.
        auto sprite = GuanKaSprite::guanKaWithFrameName("gk_dark.png");
        EXPECT_FALSE(sprite->Number()->IsVisible());
        EXPECT_FALSE(sprite->NameSprite()->IsVisible());
        sprite->setDisplayFrameName(c.state, 7);
        EXPECT_EQ(sprite->DisplayFrame()->name, c.body) << c.state;
        EXPECT_EQ(sprite->Number()->IsVisible(), c.number) << c.state;
        // The digit frame is set for a locked level too, although its number stays hidden.
        EXPECT_EQ(sprite->Number()->DisplayFrame()->name, "gk_num_7.png");
        EXPECT_EQ(sprite->Lock()->IsVisible(), c.lock) << c.state;
        EXPECT_EQ(sprite->StarsShown(), c.gold) << c.state;
        int dark = 0;
        for (int i = 0; i < 3; ++i) dark += sprite->DarkStar(i)->IsVisible();
        EXPECT_EQ(dark, c.dark) << c.state;
        EXPECT_TRUE(sprite->NameSprite()->IsVisible());
        EXPECT_EQ(sprite->NameSprite()->DisplayFrame()->name, "gk_7_text.png");
        // A gold star sits on its dark star, above it.
        EXPECT_EQ(sprite->GoldStar(2)->Position().x, sprite->DarkStar(2)->Position().x);
        EXPECT_GT(sprite->GoldStar(0)->ZOrder(), sprite->DarkStar(0)->ZOrder());
    }
    auto sprite = GuanKaSprite::guanKaWithFrameName("gk_dark.png");
    // The number starts out hidden, and state value 9 leaves it that way.
    sprite->setDisplayFrameName(static_cast<GuanKaState>(9), 3);
    EXPECT_FALSE(sprite->Number()->IsVisible());
}

TEST_F(GuanKaPartsTest, ThirteenLevelsMakeTwoPagesAndStoredProgressDressesThem) {
    Store().SetBool("guanka_2_islock", false);
    Store().SetInt("guanka_2_star", 2);
    // Unlocked with no stars stored, so level 3 is open without a star. Levels 4 to 13 have
    // nothing stored and count as locked.
    Store().SetBool("guanka_3_islock", false);
    Store().SetBool("guanka_1_islock", true);  // never read: level 1 is always open
    Store().SetInt("guanka_1_star", 3);
    BuildBatch(13);
    const std::vector<GuanKaSprite*>& sprites = batch_->GuanKaSprites();
    ASSERT_EQ(sprites.size(), 13u);
    EXPECT_EQ(sprites[0]->State(), GK_STATE_STAR3);
    EXPECT_EQ(sprites[1]->State(), GK_STATE_STAR2);
    EXPECT_EQ(sprites[2]->State(), GK_STATE_OPEN);
    EXPECT_EQ(sprites[3]->State(), GK_STATE_LOCKED);
    std::vector<int> tags;
    for (GuanKaSprite* sprite : sprites) tags.push_back(sprite->Tag());
    // A choosable level has its id as tag and a locked one 0, the same 0 that onTouchSelected
    // returns for no level.
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Level 13 opens the second page in the top-left place.
    const float W = 1138, P = 0.6833f * W;
    EXPECT_FLOAT_EQ(sprites[12]->Position().x, sprites[0]->Position().x + P);
    EXPECT_FLOAT_EQ(sprites[12]->Position().y, sprites[0]->Position().y);
    // Rows go down, columns go right, the gaps are equal.
    EXPECT_LT(sprites[4]->Position().y, sprites[0]->Position().y);
    EXPECT_LT(sprites[8]->Position().y, sprites[4]->Position().y);
    const float gap1 = sprites[1]->Position().x - sprites[0]->Position().x;
    EXPECT_NEAR(sprites[3]->Position().x - sprites[2]->Position().x, gap1, 0.01);
    EXPECT_NEAR(sprites[4]->Position().x, sprites[0]->Position().x, 0.01);
    // The first page lies inside 0.15 W .. 0.15 W + P.
    for (int i = 0; i < 12; ++i) {
        // The whole box is tested, not just the centre: it has to lie between about 171 and 948.
        engine::Rect box = sprites[i]->BoundingBox();
        EXPECT_GE(box.MinX(), 0.15f * W) << i;
        EXPECT_LE(box.MaxX(), 0.15f * W + P) << i;
    }
}

TEST_F(GuanKaPartsTest, ATapChoosesTheOpenLevelUnderItOnly) {
    Store().SetBool("guanka_2_islock", false);
    BuildBatch(12);
    const std::vector<GuanKaSprite*>& sprites = batch_->GuanKaSprites();
    EXPECT_EQ(batch_->onTouchSelected(screentest::CentreOf(sprites[1])), 2);
    EXPECT_EQ(batch_->onTouchSelected(screentest::CentreOf(sprites[5])), 0);  // locked
    EXPECT_EQ(batch_->onTouchSelected({2, 2}), 0);                           // beside every level
    // Paged one page to the left, level 1 is no longer under its old place.
    const engine::Vec2 first = screentest::CentreOf(sprites[0]);
    batch_->SetPosition(-0.6833f * 1138, 0);
    EXPECT_EQ(batch_->onTouchSelected(first), 0);
    EXPECT_EQ(batch_->onTouchSelected(screentest::CentreOf(sprites[0])), 1);
    // A hidden level node chooses nothing.
    batch_->SetVisible(false);
    EXPECT_EQ(batch_->onTouchSelected(screentest::CentreOf(sprites[0])), 0);
    // Six taps and two hits: the callback runs only for a level really chosen, never with 0.
    EXPECT_EQ(chosen_, (std::vector<int>{2, 1}));
}

TEST_F(GuanKaPartsTest, TheMapOffersTheSmallerOfTheTwoCounts) {
    apptest::AssetOverlay assets;
    struct Case {
        // The result is the smaller of the stated count and the records present, and not below 0:
        // 14 and 12 give 12, 5 and 12 give 5, -4 and 3 give 0.
        int counted, levels, offered;
    } cases[] = {{12, 12, 12}, {14, 12, 12}, {5, 12, 5}, {20, 15, 15}, {0, 3, 0}, {-4, 3, 0}};
    for (const Case& c : cases) {
        // The file is rewritten on each pass and the count has to follow the new content.
        assets.Write("guanka.xml", apptest::GuanKaXml(c.counted, c.levels));
        EXPECT_EQ(GuanKaBatch::PlayableGuanKaCount(), c.offered) << c.counted << " / " << c.levels;
    }
    // Every level offered has a record of its own.
    assets.Write("guanka.xml", apptest::GuanKaXml(14, 12));
    // With 14 stated but 12 records written, ids 13 and 14 must not be offered, since they would
    // have no record to load.
    for (int id = 1; id <= GuanKaBatch::PlayableGuanKaCount(); ++id)
        EXPECT_TRUE(CommonFunction::GetGuanKa(id).bValid) << id;
}

}  // namespace

namespace {

class GkInfoTest : public screentest::ScreenTest {};

TEST_F(GkInfoTest, EntriesHangFromTheTopWithTheirOwnHeights) {
    apptest::AssetOverlay assets;
    // Written before the layer is created, so that the entries come from this file and not from
    // the shipped one.
    assets.Write("guanka.xml", apptest::GuanKaXml(3, 3));  // level 2 plays fast
    auto scene = std::make_unique<engine::Scene>();
    GkInfoLayer* layer = scene->AddChild(GkInfoLayer::create());
    Run(std::move(scene));
    ASSERT_EQ(layer->Count(), 3);
    std::vector<GkInfoDetailLayer*> entries = screentest::FindAll<GkInfoDetailLayer>();
    ASSERT_EQ(entries.size(), 3u);
    // The fast-mode line adds 40 to the 160 of a three-star entry; the last entry has two star
    // lines fewer, which saves 60.
    const float heights[3] = {160, 200, 100};
    float total = 0;
    for (int i = 0; i < 3; ++i) {
        // Added before the check because an entry's position is its lower edge: from a top of
        // 518.4 the edges fall at 358.4, 158.4 and 58.4.
        total += heights[i];
        EXPECT_FLOAT_EQ(entries[i]->Height(), heights[i]) << i;
        EXPECT_FLOAT_EQ(entries[i]->Position().y, 0.81f * 640 - total) << i;
    }
    // Labels come in the order they are found in the entry, so the title is expected last and the
    // fast-mode text, if there is one, first.
    auto texts = [](engine::Node* entry) {
        std::vector<std::string> out;
        for (engine::Label* label : screentest::FindAll<engine::Label>(entry)) out.push_back(label->String());
        return out;
    };
    EXPECT_EQ(texts(entries[0]), (std::vector<std::string>{"一星", "二星", "三星", "第1关"}));
    EXPECT_EQ(texts(entries[1]),
              (std::vector<std::string>{GkInfoDetailLayer::kFastModeText, "一星", "二星", "三星", "第2关"}));
    EXPECT_EQ(texts(entries[2]), (std::vector<std::string>{"一星", "第3关"}));
    // The entries are 460 high and the window 441.6, which leaves 18.4 units to scroll.
    EXPECT_NEAR(layer->MaxY(), 460 - 0.69f * 640, 0.01);
}

TEST_F(GkInfoTest, AShortListHasNoRoomToScroll) {
    apptest::AssetOverlay assets;
    assets.Write("guanka.xml", apptest::GuanKaXml(2, 2));
    auto scene = std::make_unique<engine::Scene>();
    GkInfoLayer* layer = scene->AddChild(GkInfoLayer::create());
    Run(std::move(scene));
    // 260 units of entries fit the 0.69 H window: the bound stays at 0, and a pull springs back to it.
    EXPECT_FLOAT_EQ(layer->MaxY(), 0.0f);
    Down({500, 300});
    Move({500, 380});
    Up({500, 380});
    // Stops partway through the spring back: the list must still be off its place, which shows
    // that it glides home and does not jump.
    Advance(0.25);
    EXPECT_GT(layer->Batch()->Position().y, 0);
    Advance(0.3);
    EXPECT_FLOAT_EQ(layer->Batch()->Position().y, 0.0f);
}

TEST_F(GkInfoTest, TheShippedLevelsScrollToTheirEnd) {
    auto scene = std::make_unique<engine::Scene>();
    // No overlay here, so the shipped levels are used. The expected values are worked out from the
    // layer itself and hold when levels are added.
    GkInfoLayer* layer = scene->AddChild(GkInfoLayer::create());
    Run(std::move(scene));
    EXPECT_EQ(layer->Count(), GuanKaBatch::PlayableGuanKaCount());
    EXPECT_FLOAT_EQ(layer->MaxY(), layer->Batch()->TotalHeight() - 0.69f * 640);
    // Without room to scroll, the drag below would prove nothing, so the test stops here.
    ASSERT_GT(layer->MaxY(), 0);
    Down({500, 100});
    // Pulls 50 units past the bound; once the list has settled it must rest exactly on MaxY.
    Move({500, 100 + layer->MaxY() + 50});
    Up({500, 100 + layer->MaxY() + 50});
    Advance(0.6);
    EXPECT_FLOAT_EQ(layer->Batch()->Position().y, layer->MaxY());
}

}  // namespace
