// Tile sprites and the naming rules of the table's pictures and voices.
#include <set>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Sprite/Card.h"
#include "tests/Layer/ScreenFixture.h"

namespace {

// Pins the results of the CommonFunction helpers and the visible state of the card sprites. The
// CardNamesTest cases call the helpers directly and need no screen, while the CardTest cases run
// on the fixture below, which loads the tile sheet before sprites are made by frame name. Tiles
// are numbered from 0 to 26 and 255 stands for no tile, whereas the picture names count from 1, so
// tile 8 is drawn by a name ending in 9.
TEST(CardNamesTest, FrameNamesByTypeAndTile) {
    struct Case {
        int type;
        std::uint8_t tile;
        const char* frame;
    } cases[] = {
        {0, 0, "x_1.png"},      {12, 26, "szx_27.png"}, {20, 5, "bsx.png"},   {29, 3, "bxx.png"},
        {-1, 3, "bxx.png"},     {4, 8, "sz_9.png"},     {5, 9, "zx_10.png"},  {6, 17, "sfx_18.png"},
        {7, 18, "yx_19.png"},   {1, 0, "bz.png"},       {2, 0, "bxx.png"},    {3, 0, "by.png"},
        {8, 0, "bs.png"},       {9, 0, "bh.png"},       {24, 2, "sz_3.png"},  {28, 13, "x_14.png"},
        // No tile: a face style gives no name, a back needs none.
        {0, 255, ""},           {28, 27, ""},           {17, 255, "bz.png"},
    };
    for (const Case& c : cases) {
        // The tile is cast to int for the message because a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(CommonFunction::GetImageByByte(c.type, c.tile), c.frame) << "type " << c.type << " tile "
                                                                           << int(c.tile);
    }
}

TEST(CardNamesTest, SeatsOnScreen) {
    // The expected values follow (second - first + 4) % 4: seats 0 and 3 give 3, and seats 1 and 0
    // give (0 - 1 + 4) % 4 = 3.
    EXPECT_EQ(CommonFunction::GetChair(0, 3), 3);
    EXPECT_EQ(CommonFunction::GetChair(1, 0), 3);
    EXPECT_EQ(CommonFunction::GetChair(0, 0), 0);
    EXPECT_EQ(CommonFunction::GetChair(2, 1), 3);
    // An invalid seat is no screen position, not the right-hand one.
    EXPECT_EQ(CommonFunction::GetChair(0, 4), 255);
    EXPECT_EQ(CommonFunction::GetChair(0, 255), 255);
    // The first seat is range-checked as well; plain modular arithmetic would turn 7 and 1 into a
    // valid-looking position.
    EXPECT_EQ(CommonFunction::GetChair(7, 1), 255);
}

TEST(CardNamesTest, SuitsAvatarsAndEmoticons) {
    EXPECT_EQ(CommonFunction::GetCardTypeByContent(255), 255);
    // 27 is the first number past the tiles. Below it the suit is tile / 9, so 8 gives 0, 9 gives
    // 1 and 26 gives 2.
    EXPECT_EQ(CommonFunction::GetCardTypeByContent(27), 255);
    EXPECT_EQ(CommonFunction::GetCardTypeByContent(26), 2);
    EXPECT_EQ(CommonFunction::GetCardTypeByContent(9), 1);
    EXPECT_EQ(CommonFunction::GetCardTypeByContent(8), 0);
    EXPECT_EQ(CommonFunction::GetIcoImageByByte(7), "ico_7.png");
    EXPECT_EQ(CommonFunction::GetIcoSImageByByte(7), "ico_s7.png");
    EXPECT_EQ(CommonFunction::GetExpressionImageByByte(12), "e12.png");
    // The text form keeps its leading zero, unlike a number, which is printed as it is.
    EXPECT_EQ(CommonFunction::GetExpressionImageByByte(std::string_view("05")), "e05.png");
    EXPECT_EQ(CommonFunction::GetExpressionImageByByte(std::string_view("80")), "e80.png");
    // Text that is out of range, not a number, too short or followed by other characters falls
    // back to the picture e1.png; 80 above is still accepted, 81 is not.
    for (const char* bad : {"81", "abc", "0", "", "-3", "7x"}) {
        EXPECT_EQ(CommonFunction::GetExpressionImageByByte(std::string_view(bad)), "e1.png") << bad;
    }
}

TEST(CardNamesTest, VoicesOfTilesAndCommands) {
    EXPECT_EQ(CommonFunction::GetSoundByByte(USER_MAN, 4), "sound/man/4.mp3");
    std::set<std::string> seen;
    // The voice is picked at random among variants, so the names are gathered in a set. With even
    // odds, 200 draws miss one of three variants with a chance of about 2e-35, and the equality
    // also rejects an unexpected name.
    for (int i = 0; i < 200; ++i) seen.insert(CommonFunction::GetSoundByByte(USER_WOMAN, 18));
    EXPECT_EQ(seen, (std::set<std::string>{"sound/woman/18-0.mp3", "sound/woman/18-1.mp3", "sound/woman/18-2.mp3"}));
    seen.clear();
    for (int i = 0; i < 100; ++i) seen.insert(CommonFunction::GetSoundByByte(USER_MAN, 26));
    EXPECT_EQ(seen, (std::set<std::string>{"sound/man/26-0.mp3", "sound/man/26-1.mp3"}));
    EXPECT_EQ(CommonFunction::GetSoundByCommand(USER_MAN, CLIENT_MINGGANG_M), "sound/man/gang-2.mp3");
    EXPECT_EQ(CommonFunction::GetSoundByCommand(USER_WOMAN, CLIENT_HU), "sound/woman/hu.mp3");
    EXPECT_EQ(CommonFunction::GetSoundByCommand(USER_WOMAN, CLIENT_CANCEL), "");
    // A voice other than man or woman stays silent.
    EXPECT_EQ(CommonFunction::GetSoundByByte(2, 4), "");
    EXPECT_EQ(CommonFunction::GetSoundByCommand(5, CLIENT_PENG), "");
    EXPECT_EQ(CommonFunction::GetSoundByByte(USER_MAN, 255), "");
    // Every name a voice helper can give is among the sounds the table preloads.
    const std::vector<std::string> all = CommonFunction::TableSounds();
    const std::set<std::string> preloaded(all.begin(), all.end());
    // Equal sizes mean that the preload list holds no name twice.
    EXPECT_EQ(preloaded.size(), all.size());
    for (int voice : {0, 1}) {
        // i % 27 visits each tile at least 11 times per voice (300 = 11 * 27 + 3), which gives
        // tiles with several variants repeated draws.
        for (int i = 0; i < 300; ++i) {
            EXPECT_TRUE(preloaded.count(CommonFunction::GetSoundByByte(voice, static_cast<std::uint8_t>(i % 27))));
            for (std::uint8_t command : {CLIENT_PENG, CLIENT_MINGGANG_C, CLIENT_ANGANG, CLIENT_MINGGANG_M, CLIENT_HU}) {
                EXPECT_TRUE(preloaded.count(CommonFunction::GetSoundByCommand(voice, command)));
            }
        }
    }
}

TEST(CardNamesTest, WinMethods) {
    HU_CURT record{};
    // The record starts zeroed, so its count is 0 and no method may be found, whatever the unused
    // entries hold.
    EXPECT_FALSE(CommonFunction::HaveHuType(METHOD_PING_HU, record));
    record.nMethodCount = 2;
    record.nMethod[0] = METHOD_QI_DUI;
    record.nMethod[1] = METHOD_GANG_KAI;
    record.nMethod[2] = METHOD_TIAN_HU;  // beyond the count
    EXPECT_TRUE(CommonFunction::HaveHuType(METHOD_GANG_KAI, record));
    EXPECT_FALSE(CommonFunction::HaveHuType(METHOD_TIAN_HU, record));
    // A count above ten reads ten entries, never past the record.
    record.nMethodCount = 200;
    // Index 9 is the last of the ten entries, so finding it shows that the limit does not cut the
    // list short.
    record.nMethod[9] = METHOD_GEN;
    EXPECT_TRUE(CommonFunction::HaveHuType(METHOD_GEN, record));
}

class CardTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no sprite is built on a
        // sheet that did not load.
        ASSERT_TRUE(engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile("Image/MJ_new/mjtt.plist"));
    }
};

TEST_F(CardTest, CardsShowTilesAndHideForNoTile) {
    auto card = Card::cardWithFrameName("bs.png");
    // A valid frame name does not make a new card visible; ShowTile does.
    EXPECT_FALSE(card->IsVisible());
    card->ShowTile(12, 4);
    EXPECT_TRUE(card->IsVisible());
    EXPECT_EQ(card->GetCardValue(), 4);
    EXPECT_EQ(card->DisplayFrame()->name, "szx_5.png");
    // Tile 255 hides the card: no phantom tile with the old picture.
    card->ShowTile(12, 255);
    EXPECT_FALSE(card->IsVisible());
    EXPECT_EQ(card->GetCardValue(), 255);
}

TEST_F(CardTest, HandTilesLiftAndLower) {
    auto tile = MyCard::MyCardWithFrameName("x_1.png");
    EXPECT_TRUE(tile->IsVisible());
    tile->PlaceAt({100, 40});
    // onTouched toggles: the first call lifts the tile from 40 to 50, and the second, further
    // down, returns it to the home height given to PlaceAt.
    tile->onTouched();
    EXPECT_TRUE(tile->IsLifted());
    EXPECT_FLOAT_EQ(tile->Position().y, 50);
    tile->onTouchIn();  // already lifted: stays 10 above home
    EXPECT_FLOAT_EQ(tile->Position().y, 50);
    tile->onTouched();
    EXPECT_FALSE(tile->IsLifted());
    EXPECT_FLOAT_EQ(tile->Position().y, 40);
    tile->onTouchIn();
    tile->setDisplayFrameName("x_2.png");  // a new picture counts as lowered
    EXPECT_FALSE(tile->IsLifted());
}

TEST_F(CardTest, LargeDiscardHasItsHaloBehind) {
    auto out = OutCard::outCardWithFrameName("x_1.png");
    EXPECT_FALSE(out->IsVisible());
    // Fatal, since the lines below dereference the halo.
    ASSERT_NE(out->Halo(), nullptr);
    EXPECT_EQ(out->Halo()->ZOrder(), -1);
    // Half the content size is the middle of the large tile in its own coordinates, so the check
    // does not depend on where the tile stands.
    EXPECT_FLOAT_EQ(out->Halo()->Position().x, out->ContentSize().width / 2);
    EXPECT_FLOAT_EQ(out->Halo()->Position().y, out->ContentSize().height / 2);
}

}  // namespace
