// The XML reader: the tables it fills, its caching, the help pages, and what
// it does with faulty files.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Classes/Data/MyTinyXmlParser.h"
#include "engine/base/Log.h"
#include "tests/Data/DataTestSupport.h"

namespace {
using namespace data_test;

// These tests point the reader at a folder of XML files, call its static getters, and compare the
// returned tables and the exact log lines. The tables are cached between calls and shared by all
// tests, so the fixture clears them before and after each one. A test with files of its own writes
// them first, then calls UseAssets, which changes the folder and clears the cache, and only then
// asks for tables. Log lines appear in the order of the getter calls, so moving a call changes the
// expected list.
void ExpectCondition(const GUAN_KA_CONDITION& c, int score, int set, int fan, int jiPin) {
    EXPECT_EQ(c.nScore, score);
    EXPECT_EQ(c.nSet, set);
    EXPECT_EQ(c.nFan, fan);
    EXPECT_EQ(c.nJiPin, jiPin);
}

// Compares raw bytes, padding included, so the record must have been cleared as a whole and not
// just marked invalid.
bool AllZero(const void* record, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(record);
    return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

using MyTinyXmlParserTest = DataTest;

TEST_F(MyTinyXmlParserTest, LevelsFillTheTableInOrder) {
    engine::LogCapture log;
    EXPECT_EQ(MyTinyXmlParser::GetGuanKaCount(), 3);
    const GUAN_KA* table = MyTinyXmlParser::GetGuanKa();
    ASSERT_TRUE(table[0].bValid && table[1].bValid && table[2].bValid);
    // bValid is also the end mark: the first entry with 0 follows the last level.
    EXPECT_EQ(table[3].bValid, 0);

    const GUAN_KA& one = table[0];
    EXPECT_EQ(one.nGuanKaID, 1);
    EXPECT_STREQ(one.szName, "初出茅庐");
    EXPECT_EQ(one.nAILevel, 0);
    EXPECT_EQ(one.bFastMode, 0);
    EXPECT_EQ(one.nExCardNum, 1);
    EXPECT_EQ(one.nExCardDen, 10);
    EXPECT_STREQ(one.szCondition1, "打满8局");
    // The text asks for 8 hands, yet all targets are 0: text and targets are separate elements,
    // and neither is derived from the other.
    ExpectCondition(one.condition1, 0, 0, 0, 0);
    EXPECT_STREQ(one.szCondition2, "8局内得100分");
    // Here the two agree: 100 points within 8 hands is score 100 and set 8.
    ExpectCondition(one.condition2, 100, 8, 0, 0);
    EXPECT_STREQ(one.szCondition3, "8局内得200分");
    ExpectCondition(one.condition3_1, 200, 8, 0, 0);

    // Without the flag the element after the three-star condition is not read.
    const GUAN_KA& two = table[1];
    EXPECT_EQ(two.bFastMode, 1);
    EXPECT_EQ(two.bHasCondition3_2, 0);
    ExpectCondition(two.condition3_1, 0, 10, 0, 2);
    ExpectCondition(two.condition3_2, 0, 0, 0, 0);

    const GUAN_KA& three = table[2];
    EXPECT_EQ(three.nAILevel, 2);
    EXPECT_EQ(three.bHasCondition3_2, 1);
    ExpectCondition(three.condition3_1, 240, 12, 0, 0);
    ExpectCondition(three.condition3_2, 0, 12, 0, 1);
    // The streamed part runs only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(MyTinyXmlParserTest, AchievementsKeepTheirFieldOrder) {
    const CHENGJIU* table = MyTinyXmlParser::GetChengJiu();
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(table[i].bValid, 1) << i;
        EXPECT_EQ(table[i].nID, i + 1);
    }
    EXPECT_EQ(table[64].bValid, 0);
    // In the file the description comes before the name, as elements 3 and 4; a reader that
    // swapped them would fail on the next two lines.
    EXPECT_STREQ(table[29].szKey, "cj_30");
    EXPECT_STREQ(table[29].szName, "成就30");
    EXPECT_STREQ(table[29].szDescription, "第30个成就的说明");
}

TEST_F(MyTinyXmlParserTest, TablesAreReadOnceAndTheCountOnEveryCall) {
    const GUAN_KA* levels = MyTinyXmlParser::GetGuanKa();
    const CHENGJIU* chengJiu = MyTinyXmlParser::GetChengJiu();
    TempFolder empty;
    // Not UseAssets, which would also clear the cache this test is about.
    engine::FileUtils::Instance().SetSearchPaths({empty.Path()});  // the files are gone now
    engine::LogCapture log;
    EXPECT_EQ(MyTinyXmlParser::GetGuanKa(), levels);
    EXPECT_EQ(MyTinyXmlParser::GetChengJiu(), chengJiu);
    // The same pointer alone would not show that the entries survived, so the contents are checked
    // too.
    EXPECT_STREQ(MyTinyXmlParser::GetChengJiu()[0].szKey, "cj_1");
    EXPECT_EQ(levels[2].nGuanKaID, 3);
    EXPECT_TRUE(log.Lines().empty());
    // The count is not cached: this call looks for the missing file, returns 0 and logs one line.
    EXPECT_EQ(MyTinyXmlParser::GetGuanKaCount(), 0);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(MyTinyXmlParserTest, AnEmptyLoadIsRetriedOnTheNextCall) {
    TempFolder empty;
    UseAssets(empty.Path());
    EXPECT_EQ(MyTinyXmlParser::GetGuanKa()[0].bValid, 0);
    EXPECT_EQ(MyTinyXmlParser::GetChengJiu()[0].bValid, 0);
    // Only the folder changes and the cache is not cleared, so the tables can fill only if an
    // empty load does not count as loaded.
    engine::FileUtils::Instance().SetSearchPaths({FixtureFolder("good")});
    EXPECT_EQ(MyTinyXmlParser::GetGuanKa()[0].nGuanKaID, 1);
    EXPECT_EQ(MyTinyXmlParser::GetChengJiu()[0].nID, 1);
}

TEST_F(MyTinyXmlParserTest, HelpPagesKeepTheirWhiteSpace) {
    const std::string first = "\n  第一页：玩法介绍\n\n    血战到底，  三家胡牌为止。\n";
    const std::string second = "第二页：番数   计算\n\t清一色 4番\n";
    EXPECT_EQ(MyTinyXmlParser::GetHelp(1), second);
    EXPECT_EQ(MyTinyXmlParser::GetHelp(0), first);
    // Only index 1 gives the second page; 2 and -1 fall back to the first.
    EXPECT_EQ(MyTinyXmlParser::GetHelp(2), first);
    EXPECT_EQ(MyTinyXmlParser::GetHelp(-1), first);
    // The help file's white-space mode does not leak into the other files.
    MyTinyXmlParser::ClearCache();
    // TinyXML's white-space switch is one static setting for the whole process, so the levels are
    // read here after the help file has used it.
    EXPECT_STREQ(MyTinyXmlParser::GetGuanKa()[0].szName, "初出茅庐");
}

TEST_F(MyTinyXmlParserTest, FaultyEntriesEndTheTableWithOneLineEach) {
    UseAssets(FixtureFolder("faults"));
    engine::LogCapture log;
    const GUAN_KA* levels = MyTinyXmlParser::GetGuanKa();
    // Texts cut at the last whole character that fits (three bytes each).
    EXPECT_STREQ(levels[0].szName, "一二三四五六");
    // 26 characters of three bytes make 78; one more would need 81, and 79 fit.
    EXPECT_EQ(std::strlen(levels[0].szCondition1), 78u);
    EXPECT_EQ(std::string(levels[0].szCondition1).substr(0, 6), "一二");
    EXPECT_STREQ(levels[0].szCondition2, "");  // no text: empty, the level stays
    EXPECT_EQ(levels[0].bValid, 1);
    // Level 2 lacks its three-star condition: it and everything after are left out.
    EXPECT_TRUE(AllZero(&levels[1], sizeof(GUAN_KA)));
    EXPECT_EQ(levels[2].bValid, 0);

    const CHENGJIU* chengJiu = MyTinyXmlParser::GetChengJiu();
    EXPECT_EQ(chengJiu[1].bValid, 1);
    EXPECT_EQ(std::strlen(chengJiu[1].szDescription), 252u);
    // An element without text is read as empty and the entry stays, while entry 3, which lacks the
    // name element altogether, ends the table.
    EXPECT_STREQ(chengJiu[1].szName, "");
    EXPECT_EQ(chengJiu[2].bValid, 0);
    EXPECT_EQ(chengJiu[3].bValid, 0);

    EXPECT_EQ(MyTinyXmlParser::GetHelp(0), "only one page");
    // Page 1 is the second element under the root, which this file does not have.
    EXPECT_EQ(MyTinyXmlParser::GetHelp(1), "");

    const std::vector<std::string> expected = {
        "guanka.xml: level entry 1, element 2 (name) has 30 bytes, more than the 19 that fit; cut to 18",
        "guanka.xml: level entry 1, element 7 (one-star text) has 90 bytes, more than the 79 that fit; cut to 78",
        "guanka.xml: level entry 1, element 9 (two-star text) has no text; read as empty",
        "guanka.xml: level entry 2, element 13 (three-star condition) is missing; the entries end here",
        "cj.xml: achievement entry 2, element 3 (description) has 300 bytes, more than the 254 that fit; cut to 252",
        "cj.xml: achievement entry 2, element 4 (name) has no text; read as empty",
        "cj.xml: achievement entry 3, element 4 (name) is missing; the entries end here",
        "help.xml: help page 1 (element 2 of the root) is missing; the page is empty",
    };
    std::vector<std::string> lines = log.Lines();
    // Must hold before the loop, because indexing the vector past its end is undefined.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], "MyTinyXmlParser: " + expected[i]);
}

TEST_F(MyTinyXmlParserTest, BrokenOrMissingFilesGiveEmptyTables) {
    struct Case {
        std::string folder;
        const char* line;
    };
    // Use one TempFolder per test: its path is made of the process id and the test's name, and the
    // constructor empties that path, so a second one would wipe the first.
    TempFolder empty;
    const Case cases[] = {
        {FixtureFolder("broken"), "MyTinyXmlParser: guanka.xml: XML error at line 5, column 1"},
        {empty.Path(), "MyTinyXmlParser: guanka.xml: not found in the asset folders; no entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        UseAssets(c.folder);
        // A new capture for each case, so that the first line below belongs to this folder.
        engine::LogCapture log;
        EXPECT_EQ(MyTinyXmlParser::GetGuanKa()[0].bValid, 0);
        EXPECT_EQ(MyTinyXmlParser::GetGuanKaCount(), 0);
        ASSERT_FALSE(log.Lines().empty());
        // Only the start of the first line is compared; each getter that fails may add a line of
        // its own.
        EXPECT_EQ(log.Lines()[0].rfind(c.line, 0), 0u) << log.Lines()[0];
    }
    UseAssets(empty.Path());
    EXPECT_EQ(MyTinyXmlParser::GetHelp(1), "");
    EXPECT_EQ(MyTinyXmlParser::GetChengJiu()[0].bValid, 0);
}

// Builds a level of 13 elements, which the reader finds by place and not by tag name: the
// conditions are elements 8, 10 and 13, and element 11 is the flag for a second three-star
// condition, here 0, so no further element is needed. A non-empty idText replaces the number,
// which lets a test write an id that is not a plain one.
std::string LevelXml(int id, const std::string& idText = "") {
    std::string c = "<c><a>0</a><b>0</b><c>0</c><d>0</d></c>";
    return "<level><id>" + (idText.empty() ? std::to_string(id) : idText) +
           "</id><name>n</name><ai>0</ai><fast>0</fast><x>1</x><y>10</y><t>t</t>" + c + "<t>t</t>" + c +
           "<f>0</f><t>t</t>" + c + "</level>\n";
}

TEST_F(MyTinyXmlParserTest, SurplusEntriesAreLeftOut) {
    TempFolder folder;
    std::string levels = "<guanka><count>16</count>\n";
    // One more than the 15 that fit; the count element also says 16, so the limit and not the
    // count decides what is left out.
    for (int i = 1; i <= 16; ++i) levels += LevelXml(i);
    folder.Write("guanka.xml", levels + "</guanka>");
    std::string chengJiu = "<chengjiu>\n";
    // Again one too many: 71 entries for 70 places.
    for (int i = 1; i <= 71; ++i)
        chengJiu += "<cj><id>" + std::to_string(i) + "</id><key>k" + std::to_string(i) + "</key><d>d</d><n>n</n></cj>\n";
    folder.Write("cj.xml", chengJiu + "</chengjiu>");
    UseAssets(folder.Path());

    engine::LogCapture log;
    const GUAN_KA* table = MyTinyXmlParser::GetGuanKa();
    for (int i = 0; i < MAX_GUANKA; ++i) EXPECT_EQ(table[i].nGuanKaID, i + 1);
    EXPECT_EQ(MyTinyXmlParser::GetChengJiu()[MAX_CHENGJIU - 1].nID, 70);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "MyTinyXmlParser: guanka.xml: more than 15 levels; level entries from 16 on are left out",
                               "MyTinyXmlParser: cj.xml: more than 70 achievements; entries from 71 on are left out"}));
}

TEST_F(MyTinyXmlParserTest, DoubtfulValuesAreReadAsAtoiWouldAndLogged) {
    TempFolder folder;
    // A score target may be negative; a hand limit, fan or top-hand target may not.
    std::string negative = LevelXml(4);
    const std::string zeros = "<c><a>0</a><b>0</b><c>0</c><d>0</d></c>";
    // find returns the first match, the one-star condition, so the other two keep their zeros. The
    // text in zeros must equal what LevelXml writes; otherwise find returns npos and replace
    // throws.
    negative.replace(negative.find(zeros), zeros.size(), "<c><a>-5</a><b>-1</b><c>-1</c><d>-2</d></c>");
    // A robot level the robots do not have.
    std::string noSuchRobot = LevelXml(5);
    // 10 is the length of the text being replaced.
    noSuchRobot.replace(noSuchRobot.find("<ai>0</ai>"), 10, "<ai>9</ai>");
    folder.Write("guanka.xml",
                 "<guanka><count>5</count>" + LevelXml(0, "12abc") + LevelXml(0, "300") + LevelXml(0, "abc") +
                     negative + noSuchRobot + "</guanka>");
    // Entries 1 and 2 share number and key, entry 3 has a key already in use elsewhere, and entry
    // 4 has an empty key.
    folder.Write("cj.xml",
                 "<chengjiu><cj><id>1</id><key>a</key><d>d</d><n>n</n></cj><cj><id>1</id><key>a</key><d>d</d><n>n</n></cj>"
                 "<cj><id>2</id><key>single_game_coin</key><d>d</d><n>n</n></cj>"
                 "<cj><id>3</id><key/><d>d</d><n>n</n></cj></chengjiu>");
    UseAssets(folder.Path());
    engine::LogCapture log;
    const GUAN_KA* table = MyTinyXmlParser::GetGuanKa();
    EXPECT_EQ(table[0].nGuanKaID, 12);
    // The number is kept in one byte, so 300 becomes 300 - 256 = 44; the log line still names 300.
    EXPECT_EQ(table[1].nGuanKaID, 300 % 256);
    EXPECT_EQ(table[2].nGuanKaID, 0);
    // No log line for this one: negative scores are allowed.
    EXPECT_EQ(table[3].condition1.nScore, -5);
    EXPECT_EQ(table[3].condition1.nFan, -1);  // read as written, and reported
    const CHENGJIU* chengJiu = MyTinyXmlParser::GetChengJiu();
    // A reserved key is only reported and the entry stays.
    EXPECT_EQ(chengJiu[2].bValid, 1);
    EXPECT_EQ(chengJiu[3].bValid, 0);  // an achievement needs its key
    // The line about entry 4 comes before those about entries 2 and 3: repeated numbers and keys
    // are looked for after all entries have been read.
    const std::vector<std::string> expected = {
        "guanka.xml: level entry 1, element 1 (level number) is '12abc', not a whole number; read as 12",
        "guanka.xml: level entry 2, element 1 (level number) is 300, outside 0 to 255",
        "guanka.xml: level entry 3, element 1 (level number) is 'abc', not a whole number; read as 0",
        "guanka.xml: level entry 4, element 8 (one-star condition, child 2: hand limit) is -1, outside 0 to 2147483647",
        "guanka.xml: level entry 4, element 8 (one-star condition, child 3: fan target) is -1, outside 0 to 2147483647",
        "guanka.xml: level entry 4, element 8 (one-star condition, child 4: top-hand target) is -2, outside 0 to "
        "2147483647",
        "guanka.xml: level entry 5, element 3 (robot level) is 9, outside 0 to 6",
        "cj.xml: achievement entry 4, element 2 (key) has no text; the entries end here",
        "cj.xml: achievement entry 2 repeats number 1 of entry 1; the first one counts",
        "cj.xml: achievement entry 2 repeats key 'a' of entry 1",
        "cj.xml: achievement entry 3 uses key 'single_game_coin', which the game stores something else under",
    };
    ASSERT_EQ(log.Lines().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(log.Lines()[i], "MyTinyXmlParser: " + expected[i]);
}

// TinyXML recurses once per level: 100,000 levels (700 KB) would overflow the
// stack. The reader refuses such files like any other faulty one.
TEST_F(MyTinyXmlParserTest, DeeplyNestedFilesAreTroubleNotACrash) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    TempFolder folder;
    // The second page is not nested itself, but its file is refused as a whole, so asking for it
    // gives an empty text.
    folder.Write("help.xml", "<help>" + deep + "<page>second</page></help>");
    folder.Write("guanka.xml", "<guanka><count>1</count>" + deep + "</guanka>");
    folder.Write("cj.xml", "<chengjiu>" + deep + "</chengjiu>");
    UseAssets(folder.Path());
    engine::LogCapture log;
    EXPECT_EQ(MyTinyXmlParser::GetHelp(1), "");
    EXPECT_EQ(MyTinyXmlParser::GetGuanKaCount(), 0);
    EXPECT_EQ(MyTinyXmlParser::GetGuanKa()[0].bValid, 0);
    EXPECT_EQ(MyTinyXmlParser::GetChengJiu()[0].bValid, 0);
    // guanka.xml appears twice because the count and the table each read the file.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "MyTinyXmlParser: help.xml: elements nested more than 64 deep; no entries",
                               "MyTinyXmlParser: guanka.xml: elements nested more than 64 deep; no entries",
                               "MyTinyXmlParser: guanka.xml: elements nested more than 64 deep; no entries",
                               "MyTinyXmlParser: cj.xml: elements nested more than 64 deep; no entries",
                           }));
}

TEST_F(MyTinyXmlParserTest, LoadConditionWithoutAnElementDoesNothing) {
    // The test's own table, so the shared one stays untouched.
    GUAN_KA table[MAX_GUANKA] = {};
    // Not 0, so that a loader that reset the condition would be noticed.
    table[0].condition1.nScore = 5;
    MyTinyXmlParser::loadCondition(nullptr, table, 0, 1, 1);
    EXPECT_EQ(table[0].condition1.nScore, 5);
}

}  // namespace
