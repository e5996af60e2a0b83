// The hand-written data files follow the element structure the game reads
// (by position, not by name), respect the byte limits of the record fields,
// and say what they mean: star texts name their targets, the levels get
// harder, every achievement number the checks award has an entry with its
// own settings key, and the help pages cover the rules and the controls.
#include "tests/assets/AssetFiles.h"
#include "engine/assets/XmlCheck.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<const TiXmlElement*> Children(const TiXmlElement* e) {
    std::vector<const TiXmlElement*> out;
    for (const TiXmlElement* c = e ? e->FirstChildElement() : nullptr; c; c = c->NextSiblingElement()) out.push_back(c);
    return out;
}

std::string Text(const TiXmlElement* e) { return e && e->GetText() ? e->GetText() : ""; }

long Int(const TiXmlElement* e) {
    std::string t = Text(e);
    EXPECT_FALSE(t.empty()) << "element <" << (e ? e->Value() : "?") << "> has no number";
    return t.empty() ? 0 : std::stol(t);
}

struct Doc {
    // The game's reader keeps the white space of the help pages; so does this one.
    explicit Doc(const char* name) {
        TiXmlBase::SetCondenseWhiteSpace(false);
        text = assettest::Slurp(std::filesystem::path(XUEZHAN_SOURCE_RESOURCES) / name);
        // What the game checks before its own parse.
        if (std::optional<std::string> trouble = engine::XmlTextTrouble(text)) {
            ADD_FAILURE() << name << ": " << *trouble;
            return;
        }
        doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    }
    std::string text;
    TiXmlDocument doc;
};

struct Condition {
    long score, hands, fan, jipin;
};

Condition ReadCondition(const TiXmlElement* e) {
    auto c = Children(e);
    EXPECT_EQ(c.size(), 4u) << "a condition holds score, hands, fan and top hands";
    if (c.size() != 4) return {0, 0, 0, 0};
    return {Int(c[0]), Int(c[1]), Int(c[2]), Int(c[3])};
}

// The star text names every target of the condition, the hand limit included.
void ExpectTextNames(const std::string& text, const Condition& c, const std::string& where) {
    for (long v : {c.score, c.hands, c.fan, c.jipin}) {
        if (v != 0) {
            EXPECT_NE(text.find(std::to_string(v)), std::string::npos) << where << ": " << text << " lacks " << v;
        }
    }
    const std::pair<long, const char*> words[4] = {{c.score, "积分"}, {c.fan, "番"}, {c.jipin, "极品"}, {c.hands, "局"}};
    for (const auto& [value, word] : words) {
        if (value != 0) {
            EXPECT_NE(text.find(word), std::string::npos) << where << ": " << text << " lacks " << word;
        }
    }
}

// More stars never ask less: the targets grow or stay, the hand limit shrinks or stays.
bool Harder(const Condition& more, const Condition& fewer) {
    auto atLeast = [](long a, long b) { return b == 0 || a >= b; };
    return atLeast(more.score, fewer.score) && atLeast(more.fan, fewer.fan) && atLeast(more.jipin, fewer.jipin) &&
           more.hands != 0 && (fewer.hands == 0 || more.hands <= fewer.hands);
}

// The robot levels in the order of their strength as simulate measures it
// (README, "Opponent strength"): 0 to 2 play alike, 4 is weaker than 3, 5 is
// stronger than 3 and 6 the strongest. There is no other level.
int MeasuredStrength(long ai) {
    switch (ai) {
    case 0:
    case 1:
    case 2: return 0;
    case 4: return 1;
    case 3: return 2;
    case 5: return 3;
    case 6: return 4;
    default: return -1;
    }
}

TEST(DataFiles, LevelsFollowTheRecordLayoutAndGetHarder) {
    Doc d("guanka.xml");
    ASSERT_FALSE(d.doc.Error()) << d.doc.ErrorDesc();
    auto top = Children(d.doc.RootElement());
    ASSERT_GE(top.size(), 2u);
    long count = Int(top[0]);
    EXPECT_EQ(count, long(top.size() - 1)) << "the count element matches the levels";
    EXPECT_LE(top.size() - 1, 15u) << "the level table holds 15";
    EXPECT_EQ(top.size() - 1, 12u);
    long lastAi = -1, fastLevels = 0;
    double lastChance = 1.0;
    for (size_t i = 1; i < top.size(); ++i) {
        auto f = Children(top[i]);
        SCOPED_TRACE("level element " + std::to_string(i));
        ASSERT_GE(f.size(), 13u);
        EXPECT_EQ(Int(f[0]), long(i)) << "levels are numbered in order from 1";
        std::string name = Text(f[1]);
        EXPECT_FALSE(name.empty());
        EXPECT_LT(name.size(), 20u) << "name field is 20 bytes with its terminator";
        long ai = Int(f[2]), fast = Int(f[3]), num = Int(f[4]), den = Int(f[5]);
        EXPECT_TRUE(ai >= 0 && ai <= 255 && num >= 0 && num <= 255 && den > 0 && den <= 255 && num <= den);
        EXPECT_GE(MeasuredStrength(ai), 0) << "robot level " << ai << " is none the robots have";
        EXPECT_GE(MeasuredStrength(ai), MeasuredStrength(lastAi)) << "the computer players never get weaker";
        lastAi = ai;
        double chance = double(num) / den;
        EXPECT_LE(chance, lastChance) << "good deals never get likelier";
        lastChance = chance;
        fastLevels += fast != 0;
        bool second = Int(f[10]) != 0;
        ASSERT_EQ(f.size(), second ? 14u : 13u) << "the second three-star condition is there exactly when flagged";
        const std::string texts[3] = {Text(f[6]), Text(f[8]), Text(f[11])};
        for (const auto& t : texts) {
            EXPECT_FALSE(t.empty());
            EXPECT_LT(t.size(), 80u) << t;
        }
        Condition one = ReadCondition(f[7]), two = ReadCondition(f[9]), three = ReadCondition(f[12]);
        ExpectTextNames(texts[0], one, "one star");
        ExpectTextNames(texts[1], two, "two stars");
        ExpectTextNames(texts[2], three, "three stars");
        if (second) ExpectTextNames(texts[2], ReadCondition(f[13]), "three stars, second condition");
        EXPECT_TRUE(Harder(two, one)) << "two stars ask at least what one star asks";
        EXPECT_TRUE(Harder(three, two)) << "three stars ask at least what two stars ask";
        EXPECT_TRUE(one.score || one.fan || one.jipin) << "a level asks for something";
    }
    EXPECT_GT(fastLevels, 0);
    EXPECT_LT(fastLevels, count);
}

TEST(DataFiles, EveryAchievementHasOneEntryWithItsOwnKey) {
    std::set<long> expected = {1, 2, 3, 4, 5, 6, 64};
    for (long n = 9; n <= 32; ++n) expected.insert(n);
    for (long n = 34; n <= 62; ++n) expected.insert(n);
    Doc d("cj.xml");
    ASSERT_FALSE(d.doc.Error()) << d.doc.ErrorDesc();
    auto entries = Children(d.doc.RootElement());
    EXPECT_LE(entries.size(), 70u) << "the achievement table holds 70";
    std::set<long> numbers;
    std::set<std::string> keys, names;
    for (const TiXmlElement* e : entries) {
        auto f = Children(e);
        ASSERT_EQ(f.size(), 4u) << "number, key, description, name";
        long n = Int(f[0]);
        std::string key = Text(f[1]), desc = Text(f[2]), name = Text(f[3]);
        SCOPED_TRACE("achievement " + std::to_string(n));
        EXPECT_TRUE(n > 0 && n < 256);
        EXPECT_TRUE(numbers.insert(n).second) << "number twice";
        EXPECT_TRUE(keys.insert(key).second) << "key twice: " << key;
        EXPECT_TRUE(names.insert(name).second) << "name twice: " << name;
        EXPECT_FALSE(key.empty());
        EXPECT_LT(key.size(), 50u);
        EXPECT_LT(name.size(), 50u);
        EXPECT_LT(desc.size(), 255u);
        EXPECT_FALSE(name.empty());
        EXPECT_FALSE(desc.empty());
        for (char c : key) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << key;
        // The key must not shadow a setting of the game.
        for (const char* taken : {"single_game_", "guanka_", "count_", "last_hu", "player", "music_value",
                                  "effect_value", "current_guanka_id", "isFirstRun"}) {
            EXPECT_NE(key.rfind(taken, 0), 0u) << key;
        }
    }
    EXPECT_EQ(numbers, expected);
}

TEST(DataFiles, HelpPagesCoverRulesAndControls) {
    Doc d("help.xml");
    ASSERT_FALSE(d.doc.Error()) << d.doc.ErrorDesc();
    auto pages = Children(d.doc.RootElement());
    ASSERT_EQ(pages.size(), 2u);
    std::string rules = Text(pages[0]), howto = Text(pages[1]);
    for (const char* word : {"血战", "定缺", "碰", "杠", "胡", "自摸", "刮风下雨", "花猪", "大叫", "家家有", "承包",
                             "三番起胡", "自摸加底", "平胡1番", "碰碰胡2番", "清一色3番", "幺九3番", "七对3番",
                             "清碰4番", "将碰4番", "龙七对4番", "清七对5番", "清幺九5番", "青龙七对6番", "天胡", "地胡",
                             "根", "9番"}) {
        EXPECT_NE(rules.find(word), std::string::npos) << "rules page lacks " << word;
    }
    for (const char* word : {"拖", "碰", "杠", "胡", "过", "定缺", "30秒", "15秒", "金币", "星", "关", "方向键", "回车",
                             "空格", "P碰", "G杠", "H胡", "X或Esc过", "1、2、3定缺", "Esc暂停", "Esc取消", "回放"}) {
        EXPECT_NE(howto.find(word), std::string::npos) << "how-to page lacks " << word;
    }
    // The help screen shows the pages in boxes 960 wide at 22 units a character and about 32
    // units a line; the second page starts 1300 units below the first and can be scrolled to
    // 900 units of its height. Longer pages would run under each other or out of reach.
    auto fits = [](const std::string& page, size_t maxLines) {
        size_t lines = 0, longest = 0, chars = 0;
        for (size_t i = 0; i <= page.size(); ++i) {
            if (i == page.size() || page[i] == '\n') {
                ++lines;
                longest = std::max(longest, chars);
                chars = 0;
            } else if ((static_cast<unsigned char>(page[i]) & 0xc0) != 0x80) {
                ++chars;
            }
        }
        EXPECT_GT(lines, 10u) << "the page keeps its line breaks";
        EXPECT_LE(lines, maxLines);
        EXPECT_LE(longest, 43u) << "a line wider than the box would wrap";
    };
    fits(rules, 40);
    fits(howto, 28);
}

}  // namespace
