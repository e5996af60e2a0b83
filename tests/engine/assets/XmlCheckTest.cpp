// The check of XML text before TinyXML: its depth scan against TinyXML's own
// reading, and the texts it refuses.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/XmlCheck.h"

namespace {
using engine::XmlElementDepth;
using engine::XmlTextTrouble;

// How deep the elements of TinyXML's tree go (what it built before any error),
// walked without recursion.
int TreeDepth(const TiXmlDocument& document) {
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> pending{{&document, 0}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
            if (!child->ToElement()) continue;
            deepest = std::max(deepest, depth + 1);
            pending.emplace_back(child, depth + 1);
        }
    }
    return deepest;
}

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

TEST(XmlCheck, DepthOfMarkupThatHidesOrFakesElements) {
    struct Case {
        const char* what;
        std::string text;
        int depth;
    };
    const Case cases[] = {
        {"plain nesting", "<a><b><c>x</c></b><d/></a>", 3},
        {"an empty element is a level", "<a><b/></a>", 2},
        {"declaration and doctype", "<?xml version=\"1.0\"?>\n<!DOCTYPE plist>\n<plist><dict/></plist>", 2},
        {"elements inside a comment", "<a><!-- <b><c><d> --></a>", 1},
        {"end tags inside a comment are none", "<a><b><!-- </b></a> --><c/></b></a>", 3},
        {"CDATA", "<a><![CDATA[<b><c></c></b>]]></a>", 1},
        {"'>' and end tags in a quoted attribute", "<a x=\"></a>\"><b/></a>", 2},
        {"a doctype ends at its first '>'", "<!DOCTYPE x [<!ENTITY e \"x\"><a><b/></a>]>", 2},
        {"a processing instruction ends at its first '>'", "<?pi a > <a><b/></a> ?>", 2},
        {"quotes count only in the declaration's own attributes", "<?xml foo=\"a><a><b/></a>\"?>", 2},
        {"a '>' quoted in the declaration", "<?xml version=\"<a><b>\"?><c/>", 1},
        {"an end tag of another element stops TinyXML", "<a><b></a><c><d/></c></b></a>", 2},
        {"text at the top level stops TinyXML", "<a/>junk<b><c/></b>", 1},
        {"white space before '>' of an end tag", "<a><b></b  ><c/></a >", 2},
        {"a character reference runs to the next ';', past end tags", "<r>" + Repeat("<a>&#x</a>x;", 3), 4},
        {"read up to the first zero byte", std::string("<a><b/>\0<c><d><e/></d></c>", 27), 2},
        {"a leading byte-order mark", "\xEF\xBB\xBF<a><b/></a>", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XmlElementDepth(c.text, 100), c.depth);
        TiXmlDocument document;
        document.Parse(c.text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        EXPECT_EQ(TreeDepth(document), c.depth) << "TinyXML reads it otherwise";
    }
}

// Random texts of markup fragments: the scan never finds less depth than
// TinyXML builds, and the same depth whenever TinyXML reads the whole text.
TEST(XmlCheck, TheScanNeverUnderestimatesTinyXml) {
    const std::vector<std::string> parts = {
        "<a>", "</a>", "<b>", "</b>", "<a/>", "<b />", "<a x='1'>", "<a x=\"/>\">", "<b x=1>", "<a x=1/>", "< a>",
        "<a", "/>", ">", "<", "</", "<!--", "-->", "<![CDATA[", "]]>", "<?xml version='1.0'?>", "<?xml v='>'?>",
        "<?XML encoding=\"></a>\"?>", "<?pi >", "<!DOCTYPE d [", "]>", "<!x>", "text", " ", "\n", "&amp;", "&#x41;",
        "&#", "\"", "'", "=", "x", "é", "中", "<_>", "</_>", "<a:b>", "</a:b>", "</a >", "</ab>", "<ab>",
        "<a x='1' x='2'>",
        "<a y = 'v' z=\"w\">", "</b\t>", "<a>\n<a>", "</a></a>", "&#x3c;", "&#49;", "&#x;", "&#;", "x;", "#1;", "3c;",
        "<a x='&#'>", "'&#x", "<a-b.c>", "</a-b.c>", "<a x = >", "<?xml version=1.0?>", "<?xmlfoo>",
    };
    std::mt19937 random(2024);
    int compared = 0, complete = 0;
    for (int round = 0; round < 40000; ++round) {
        std::string text;
        const int length = 1 + int(random() % 40);
        for (int i = 0; i < length; ++i) text += parts[random() % parts.size()];
        if (XmlTextTrouble(text, 1000)) continue;
        for (TiXmlEncoding encoding : {TIXML_DEFAULT_ENCODING, TIXML_ENCODING_UTF8}) {
            TiXmlDocument document;
            document.Parse(text.c_str(), nullptr, encoding);
            const int built = TreeDepth(document);
            const int scanned = XmlElementDepth(text, 1000);
            ASSERT_GE(scanned, built) << text;
            if (!document.Error()) {
                ASSERT_EQ(scanned, built) << text;
                ++complete;
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 70000);
    EXPECT_GT(complete, 1000);
}

TEST(XmlCheck, DeepNestingAndUncleanTextAreRefused) {
    // 100,000 levels, 700 KB: refused at once, without recursion.
    const std::string deep = "<help>" + Repeat("<a>", 100000) + Repeat("</a>", 100000) + "</help>";
    EXPECT_EQ(XmlTextTrouble(deep), "elements nested more than 64 deep");
    EXPECT_EQ(XmlElementDepth(deep, 64), 65);
    EXPECT_EQ(XmlTextTrouble("<a>" + Repeat("<b>", 63) + Repeat("</b>", 63) + "</a>"), std::nullopt);
    EXPECT_TRUE(XmlTextTrouble("<a>" + Repeat("<b>", 64) + Repeat("</b>", 64) + "</a>"));

    // Read as UTF-8, a lead byte takes the bytes after it: here each "</a>"
    // loses its "</" and TinyXML nests ever deeper, which a scan of the bytes
    // would not see. Such text is refused.
    const std::string swallowed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>" + Repeat("<a>\xE4</a>", 100) + "</r>";
    TiXmlDocument document;
    document.Parse(swallowed.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    EXPECT_EQ(TreeDepth(document), 101);
    EXPECT_EQ(XmlTextTrouble(swallowed), "not UTF-8 text (at byte 44)");
    // A byte-order mark (or U+FFFE, U+FFFF) past the start is skipped as white
    // space in some places only.
    EXPECT_EQ(XmlTextTrouble("<a>\xEF\xBB\xBF</a>"), "not UTF-8 text (at byte 3)");
    EXPECT_EQ(XmlTextTrouble("<a>\xEF\xBF\xBF</a>"), "not UTF-8 text (at byte 3)");
    EXPECT_EQ(XmlTextTrouble("\xEF\xBB\xBF<a>中文 \xEF\xBF\xBD</a>"), std::nullopt);
}

// Character references TinyXML would turn into a NUL (cutting the text) or
// into bytes that are no UTF-8 are refused; every real character passes.
TEST(XmlCheck, CharacterReferencesMustNameACharacter) {
    const struct {
        const char* text;
        bool refused;
    } cases[] = {
        {"<a>&#xD800;</a>", true},  {"<a>&#0;</a>", true},        {"<a>&#x0;</a>", true},
        {"<a>&#xDFFF;</a>", true},  {"<a>&#x110000;</a>", true},  {"<a>&#99999999999999999999;</a>", true},
        {"<a>&#1;</a>", true},      {"<a b='&#xFFFE;'/>", true},  {"<a>&#x4E2D;&#25991;</a>", false},
        {"<a>&#9;&#10;&#13;</a>", false}, {"<a>&#x10FFFF;</a>", false}, {"<a>&#xD7FF;&#xE000;</a>", false},
        {"<a>&#;&#x;&#12</a>", false},  // no references: left as text
    };
    for (const auto& c : cases) {
        const auto trouble = XmlTextTrouble(c.text);
        EXPECT_EQ(trouble.has_value(), c.refused) << c.text << ": " << trouble.value_or("");
        if (c.refused && trouble) {
            EXPECT_NE(trouble->find("names no character"), std::string::npos) << *trouble;
        }
    }
}

}  // namespace
