// The roster of characters and opponents, the coin rules, GameConfigs and the
// table of settings keys.
#include <cstring>
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/GameConfigs.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Logic/LogicTypes.h"
#include "engine/base/Log.h"
#include "tests/Data/DataTestSupport.h"

namespace {
using namespace data_test;
using RosterTest = DataTest;
using CoinTest = DataTest;
using SettingsKeyTest = DataTest;

// Numbers 0 and 1 share picture 1 and the name 星星, yet each keeps its own number in nID. From 13
// on there is no name and the voice is USER_MAN, while the picture names are still built from the
// number: 255 gives "ico_255.png".
TEST(CreatePlayer, CharacterTable) {
    struct Case {
        int id;
        int storedId;
        const char* ico;
        const char* show;
        const char* name;
        USERTYPE voice;
    };
    const Case cases[] = {
        {0, 0, "ico_1.png", "show_1.png", "星星", USER_MAN},     {1, 1, "ico_1.png", "show_1.png", "星星", USER_MAN},
        {2, 2, "ico_2.png", "show_2.png", "美美", USER_WOMAN},   {4, 4, "ico_4.png", "show_4.png", "小安安", USER_WOMAN},
        {7, 7, "ico_7.png", "show_7.png", "虎小帅", USER_MAN},   {11, 11, "ico_11.png", "show_11.png", "柳无言", USER_MAN},
        {12, 12, "ico_12.png", "show_12.png", "小淘", USER_WOMAN}, {13, 13, "ico_13.png", "show_13.png", "", USER_MAN},
        {255, 255, "ico_255.png", "show_255.png", "", USER_MAN},
    };
    for (const Case& c : cases) {
        PLAYER player = CommonFunction::CreatePlayer(c.id);
        EXPECT_EQ(player.nID, c.storedId);
        EXPECT_STREQ(player.szIco, c.ico);
        EXPECT_STREQ(player.szShow, c.show);
        EXPECT_STREQ(player.szName, c.name);
        EXPECT_EQ(player.nVoice, c.voice) << c.id;
        EXPECT_EQ(player.nGuanKaID, 0);
        EXPECT_EQ(player.lScore, 0);
    }
}

TEST_F(RosterTest, TheHumanIsCharacterZero) {
    PLAYER user = CommonFunction::GetUser();
    EXPECT_EQ(user.nID, 0);
    EXPECT_STREQ(user.szIco, "ico_1.png");
    EXPECT_STREQ(user.szShow, "show_1.png");
    EXPECT_STREQ(user.szName, "星星");
    EXPECT_EQ(user.nVoice, USER_MAN);
}

// The human (number 0) shows character 1's face and name: no opponent may
// look the same, every other character comes up.
TEST_F(RosterTest, DrawsThreeDifferentCharactersOverManySeeds) {
    // Gathered over all seeds, whereas ids below starts anew for each draw. One proves that the
    // whole range comes up, the other that a single draw has no repeats.
    std::set<int> seen;
    for (std::uint32_t seed = 0; seed < 500; ++seed) {
        std::mt19937 random(seed);
        // Cycles through levels 1 to 15: seed 14 gives level 15 and seed 15 starts again at 1.
        const int guanKa = int(seed % 15) + 1;
        // A leftover score in slot 1. The later check for lScore 0 holds only if drawing new
        // opponents also resets the scores stored for that level.
        Store().SetInt("player_source_" + std::to_string(guanKa) + "_1", 77);
        // The generator is captured by reference, so successive draws move one sequence forward.
        // The cast is there because mt19937's result type may be wider than 32 bits, though its
        // values fit.
        CommonFunction::CreatePlayersByGuan(guanKa, [&random] { return std::uint32_t(random()); });
        auto players = CommonFunction::GetPlayersByGuan(guanKa);
        std::set<int> ids;
        for (const PLAYER& player : players) {
            EXPECT_GE(player.nID, 2) << "seed " << seed;
            EXPECT_LE(player.nID, 12) << "seed " << seed;
            EXPECT_EQ(player.nGuanKaID, guanKa);
            EXPECT_EQ(player.lScore, 0) << "seed " << seed;
            ids.insert(player.nID);
            seen.insert(player.nID);
        }
        // The set swallows duplicates, so a size of 3 means that the three slots hold different
        // characters.
        EXPECT_EQ(ids.size(), 3u) << "seed " << seed;
    }
    // Numbers 2 to 12 are eleven characters. With 500 seeds of three draws each, a character
    // missing here points to a draw that cannot reach it.
    EXPECT_EQ(seen.size(), 11u);
    EXPECT_EQ(seen.count(1), 0u);
}

TEST_F(RosterTest, TheHumansCharacterIsNotDrawnAndABrokenSourceDoesNotHang) {
    // The human now shows character 5, which shifts the excluded character from 1 to 5.
    Store().SetInt("user_ico_id", 5);
    std::mt19937 random(3);
    for (int i = 0; i < 200; ++i) {
        CommonFunction::CreatePlayersByGuan(2, [&random] { return std::uint32_t(random()); });
        for (const PLAYER& player : CommonFunction::GetPlayersByGuan(2)) ASSERT_NE(player.nID, 5);
    }
    // Capturing starts after the 200 ordinary rounds, so the line count below belongs to the stuck
    // source alone.
    engine::LogCapture log;
    CommonFunction::CreatePlayersByGuan(2, [] { return 4u; });  // always character 5
    auto players = CommonFunction::GetPlayersByGuan(2);
    // When the source yields nothing usable, each slot takes the lowest number still free: 1, then
    // 2 as 1 is taken, then 3. Giving up on the source is logged, three lines for three slots.
    EXPECT_EQ(players[0].nID, 1);  // the human shows character 5 here, so 1 is free
    EXPECT_EQ(players[1].nID, 2);
    EXPECT_EQ(players[2].nID, 3);
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(RosterTest, ScoresAreStoredPerLevelAndSlot) {
    // The counter is static, so it goes on counting even if the callable is copied on its way to
    // the draw. A constant source would end in the logged fallback instead.
    CommonFunction::CreatePlayersByGuan(4, [] { static std::uint32_t n = 0; return n++; });
    auto players = CommonFunction::GetPlayersByGuan(4);
    players[1].lScore -= 12;  // seat 2 scored -12
    // About 1.1 million million, far past what the store's 32-bit int can hold. It must be clamped
    // on saving, not cut to its low 32 bits, which would give 0.
    players[2].lScore = 1LL << 40;
    engine::LogCapture log;
    // Only a bare pointer is passed, so the array behind it must hold all three opponents. The log
    // lines below show the score after clamping, as it is stored.
    CommonFunction::SetPlayers(players.data());
    auto back = CommonFunction::GetPlayersByGuan(4);
    EXPECT_EQ(back[0].lScore, 0);
    EXPECT_EQ(back[1].lScore, -12);
    EXPECT_EQ(back[2].lScore, 2147483647);  // kept within 32 bits
    EXPECT_EQ(back[1].nID, players[1].nID);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"set g 4, i 0, s 0", "set g 4, i 1, s -12",
                                                     "set g 4, i 2, s 2147483647"}));
    EXPECT_EQ(CommonFunction::GetPlayersByGuan(5)[0].nID, 0);  // another level: nobody drawn yet

    CommonFunction::ClearPlayersByGuan(4);
    // The default of -1 tells a stored 0 from an absent key: clearing writes zeros and does not
    // remove the keys. "player_source_" is the prefix of the score keys.
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(Store().GetInt("player_4_" + std::to_string(slot), -1), 0);
        EXPECT_EQ(Store().GetInt("player_source_4_" + std::to_string(slot), -1), 0);
    }
}

TEST_F(CoinTest, AddAndSubtractAtTheBounds) {
    struct Case {
        const char* what;
        int stored;  // -100 leaves the key absent
        bool add;
        int coins;
        int answer;
        int after;  // -100: still absent
    };
    // The cap is 99999 and limits what adding can reach: 99500 + 1000 would be 100500 and becomes
    // 99999. A refused call answers -1 and leaves the store untouched. A negative balance counts
    // as 0 before the sum, so -5 + 1000 gives 1000, not 995.
    const Case cases[] = {
        {"add to an absent balance", -100, true, 2000, 2000, 2000},
        {"add reaching the cap", 99000, true, 999, 99999, 99999},
        {"add past the cap", 99500, true, 1000, 99999, 99999},
        // Adding never lowers a balance: one above the cap (from the shop) stays.
        {"a shop balance above the cap stays", 120000, true, 0, 120000, 120000},
        {"a win on a shop balance above the cap keeps it", 120000, true, 1000, 120000, 120000},
        {"add near the largest int", 2147483647, true, 5, 2147483647, 2147483647},
        {"negative add is refused", 500, true, -1, -1, 500},
        {"subtract to zero at most", 500, false, 3000, 0, 0},
        {"subtract exactly", 3000, false, 3000, 0, 0},
        {"subtract part", 3000, false, 1000, 2000, 2000},
        {"subtract from an absent balance", -100, false, 10, -1, -100},
        // A negative balance (a damaged or hand-edited store) reads as 0.
        {"subtract from a negative balance", -5, false, 10, 0, 0},
        {"add to a negative balance", -5, true, 1000, 1000, 1000},
        {"negative subtract is refused", 500, false, -10, -1, 500},
        {"subtract from the least int", 0, false, 2147483647, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts without the key; otherwise the balance left by the row before would
        // stand in for an absent one.
        Store().Remove("single_game_coin");
        if (c.stored != -100) Store().SetInt("single_game_coin", c.stored);
        int answer = c.add ? CommonFunction::AddCoin(c.coins) : CommonFunction::SubCoin(c.coins);
        EXPECT_EQ(answer, c.answer);
        // Has is asked here because reading a number could not tell an absent key from a stored
        // one. A refused subtraction must not create the balance.
        if (c.after == -100) {
            EXPECT_FALSE(Store().Has("single_game_coin"));
        } else {
            EXPECT_EQ(Store().GetInt("single_game_coin"), c.after);
        }
    }
}

TEST_F(CoinTest, LogLinesEnoughCoinsAndSubmit) {
    engine::LogCapture log;
    CommonFunction::AddCoin(7);
    CommonFunction::SubCoin(3);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"add coin:7", "SubCoin:3"}));
    // One coin is the boundary: 1 is enough, 0 and anything below are not. An absent balance,
    // checked after the loop, counts as not enough too.
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {-3, false}, {99999, true}};
    for (auto [balance, enough] : cases) {
        Store().SetInt("single_game_coin", balance);
        EXPECT_EQ(CommonFunction::IsEnoughCoin(), enough) << balance;
    }
    Store().Remove("single_game_coin");
    EXPECT_FALSE(CommonFunction::IsEnoughCoin());
    EXPECT_EQ(CommonFunction::SubmitCoin(1234), 0);
    // What the screens show of a negative balance, with a line saying why.
    Store().SetInt("single_game_coin", -1);
    // A second capture starts empty, so lines from the earlier calls cannot mix with the one
    // expected from this single read.
    engine::LogCapture negative;
    EXPECT_EQ(CommonFunction::GetCoin(), 0);
    EXPECT_EQ(negative.Lines(),
              (std::vector<std::string>{"coin balance: the store holds -1, below 0; read as 0"}));
}

TEST(GameConfigs, OneInstanceWithMemoryOnlyFields) {
    GameConfigs* configs = GameConfigs::getInstance();
    EXPECT_EQ(GameConfigs::getInstance(), configs);
    // Asking for the instance twice leaves the count at 1: getInstance hands out the pointer
    // without retaining it, so callers have nothing to release.
    EXPECT_EQ(configs->getReferenceCount(), 1);
    configs->setIsMoreGame(true);
    configs->setIsNamed(true);
    configs->setIsMusic(true);
    configs->setIsAndGame3(true);
    EXPECT_TRUE(configs->getIsMoreGame() && configs->getIsNamed() && configs->getIsMusic() &&
                configs->getIsAndGame3());
    configs->setMainNum(4);
    // The pointer in configs is dead after this, so the checks go on through a newly fetched one.
    // The 4 and the flags set above must be gone, which shows that they lived in the instance
    // alone.
    GameConfigs::destroy();
    GameConfigs* fresh = GameConfigs::getInstance();
    EXPECT_EQ(fresh->getMainNum(), 0);
    EXPECT_EQ(fresh->getResultNum(), 0);
    EXPECT_EQ(fresh->getSelectNum(), 0);
    EXPECT_FALSE(fresh->getIsMusic());
    EXPECT_FALSE(fresh->hasOnlineKey());
    // The instance is shared by the whole process and no fixture resets it here, so the test drops
    // it to give the next one a new start.
    GameConfigs::destroy();
}

TEST(GameConfigs, InterstitialPacing) {
    GameConfigs* configs = GameConfigs::getInstance();
    // Before the host has sent its thresholds: no interstitial, nothing counted.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(configs->CountScreenForInterstitial(InterstitialScreen::Main));
    EXPECT_EQ(configs->getMainNum(), 0);

    engine::LogCapture log;
    // The arguments are the thresholds for result, select and main, in that order, as the log line
    // shows.
    configs->initOnlineKey(1, 0, 3);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"result_count------>1,select_count------>0,main_count------->3"});
    EXPECT_EQ(configs->getResultCount(), 1);
    EXPECT_EQ(configs->getSelectCount(), 0);
    EXPECT_EQ(configs->getMainCount(), 3);

    // One letter per call: A where an interstitial is due, a dash where not. The three screens
    // take turns within each round, so a counter shared between them would spoil the patterns.
    std::string main, result, select;
    for (int i = 0; i < 7; ++i) {
        main += configs->CountScreenForInterstitial(InterstitialScreen::Main) ? 'A' : '-';
        result += configs->CountScreenForInterstitial(InterstitialScreen::Result) ? 'A' : '-';
        select += configs->CountScreenForInterstitial(InterstitialScreen::Select) ? 'A' : '-';
    }
    // With a threshold of 3 the third call answers yes and the count starts over. Seven calls make
    // two full rounds and leave 1 counted. Thresholds 1 and 0 both answer yes on every call.
    EXPECT_EQ(main, "--A--A-");
    EXPECT_EQ(result, "AAAAAAA");
    EXPECT_EQ(select, "AAAAAAA");
    EXPECT_EQ(configs->getMainNum(), 1);
    GameConfigs::destroy();
}

TEST_F(SettingsKeyTest, EveryKeyOnceAndEveryStoredKeyInTheTable) {
    std::set<std::string> patterns;
    // The entry is taken by reference because the check below compares addresses. It demands that
    // the filled-in key, with 7 and 2 as its numbers, leads back to this very entry and not to
    // another whose pattern also matches.
    for (const auto& info : settings_keys::AllKeys()) {
        EXPECT_TRUE(patterns.insert(info.pattern).second) << "spelled twice: " << info.pattern;
        EXPECT_EQ(settings_keys::Find(settings_keys::Format(info.pattern, 7, 2)), &info) << info.pattern;
    }
    // A letter where the level number belongs does not match, and neither does a known key with
    // one letter too many: the whole key has to fit.
    EXPECT_EQ(settings_keys::Find("guanka_x_score"), nullptr);
    EXPECT_EQ(settings_keys::Find("single_game_coins"), nullptr);
    EXPECT_EQ(settings_keys::PlayerKey(settings_keys::kPlayerScoreWord, 3, 1), "player_source_3_1");

    // Everything the data operations write, across a campaign's worth of calls.
    Store().SetInt(settings_keys::kCurrentGuanKa, 2);
    CommonFunction::AddCoin(3000);
    CommonFunction::CreatePlayersByGuan(2, [] { static std::uint32_t n = 0; return n++; });
    // Twelve hands cover every combination of the cycles of 2, 3 and 4 used below. Hand 0 loses 42
    // with PLAYER_NOJIAO and END_NO_CARD; hand 1 wins 36 with PLAYER_HU and END_HU. The fan runs
    // from 0 to 9, then 0 and 1 again.
    for (int hand = 0; hand < 12; ++hand) {
        CommonFunction::GetChengJiu_Hu(true, false, false, true, true, hand % 2, true, hand % 3 == 0);
        HandResult result;
        result.score[0] = hand % 2 ? 36 : -42;
        result.score[2] = 12;
        result.fan = std::uint8_t(hand % 10);
        result.state = hand % 4 == 0 ? PLAYER_NOJIAO : PLAYER_HU;
        result.endReason = hand % 3 == 0 ? END_NO_CARD : END_HU;
        CommonFunction::EvaluateHandResult(result);
    }
    CommonFunction::GetChengJiu_FangPao(false);
    CommonFunction::GetChengJiu_OutCard_OverTime();
    CommonFunction::SubCoin(10000);
    CommonFunction::ClearGuanKaSaveData(2);
    CommonFunction::PassGuan(CommonFunction::GetGuanKaStats(1));
    CommonFunction::PassGuan(CommonFunction::GetGuanKaStats(3));

    std::set<std::string> chengJiuKeys;
    const CHENGJIU* table = MyTinyXmlParser::GetChengJiu();
    // The achievement table ends at its first invalid entry or at MAX_CHENGJIU. The index is
    // tested first, so no entry past the end is read.
    for (int i = 0; i < MAX_CHENGJIU && table[i].bValid; ++i) chengJiuKeys.insert(table[i].szKey);
    int checked = 0;
    for (const std::string& key : Store().Keys()) {
        const settings_keys::KeyInfo* info = settings_keys::Find(key);
        // A key outside the settings table is accepted only if it belongs to an achievement, and
        // then its value must be exactly "true".
        if (!info) {
            EXPECT_TRUE(chengJiuKeys.count(key)) << "not in the key table: " << key;
            EXPECT_EQ(Store().GetString(key), "true") << key;
            continue;
        }
        ++checked;
        const std::string value = Store().GetString(key);
        switch (info->type) {
            case settings_keys::KeyType::Bool:
                EXPECT_TRUE(value == "true" || value == "false") << key << " = " << value;
                break;
            case settings_keys::KeyType::Int:
                // Reading the value as a number and writing it out again must give the same text,
                // so "12abc" or "007" under an Int key would fail.
                EXPECT_EQ(std::to_string(Store().GetInt(key)), value) << key;
                break;
            case settings_keys::KeyType::String:
                break;
        }
    }
    // Guards against an empty pass: if the calls above had stored little or nothing, the loop
    // would have found nothing to object to. Achievement keys are not counted.
    EXPECT_GT(checked, 40);
}

}  // namespace
