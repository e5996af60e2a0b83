// xuezhan-cli data: loads the game's XML data files through the game's own
// reader and prints what it read, so that whoever edits "guanka.xml",
// "cj.xml" or "help.xml" can check them. The trouble list holds every log
// line the reader wrote, and two checks of the level file that the game
// relies on: the count element matches the levels read, and no level number
// appears twice.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Data/DataTypes.h"
#include "Classes/Data/MyTinyXmlParser.h"
#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "tools/cli/Commands.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kUsage =
    "usage: xuezhan-cli data [--dir DIR]\n"
    "  Reads guanka.xml, cj.xml and help.xml from the game's asset folders, or from DIR only,\n"
    "  and prints one JSON object: levels, achievements, help pages and 'trouble'.\n"
    "  Exit status: 0 clean, 1 trouble found, 2 bad arguments.\n";

// Status 2 keeps bad arguments apart from status 1, which means that the files were read and
// trouble was found.
int Fail(const std::string& message) {
    std::fprintf(stderr, "xuezhan-cli data: %s\n", message.c_str());
    return 2;
}

Json ConditionToJson(const GUAN_KA_CONDITION& condition) {
    return Json{{"score", condition.nScore},
                {"hands", condition.nSet},
                {"fan", condition.nFan},
                {"top_hands", condition.nJiPin}};
}

// Follows the order of the level's fields, which the ordered JSON type keeps in the output. The
// third star may have a second condition; it is written as null when the level has none, so the
// key is always present.
Json LevelToJson(const GUAN_KA& level) {
    Json out;
    out["number"] = level.nGuanKaID;
    out["name"] = level.szName;
    out["robot_level"] = level.nAILevel;
    out["fast_mode"] = level.bFastMode != 0;
    out["feature_deal"] = Json{{"numerator", level.nExCardNum}, {"denominator", level.nExCardDen}};
    out["one_star"] = Json{{"text", level.szCondition1}, {"condition", ConditionToJson(level.condition1)}};
    out["two_star"] = Json{{"text", level.szCondition2}, {"condition", ConditionToJson(level.condition2)}};
    Json three{{"text", level.szCondition3}, {"condition", ConditionToJson(level.condition3_1)}};
    three["second_condition"] = level.bHasCondition3_2 ? ConditionToJson(level.condition3_2) : Json(nullptr);
    out["three_star"] = three;
    return out;
}

// Counts the bytes that start a character, skipping UTF-8 continuation bytes, whose top two bits
// are 10. The three bytes E4 B8 AD count as one character, because only E4 passes the test.
size_t Utf8Characters(std::string_view text) {
    size_t count = 0;
    for (unsigned char byte : text)
        if ((byte & 0xC0) != 0x80) ++count;
    return count;
}

// The first line of a page that holds more than white space.
std::string FirstLine(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Files with Windows line ends leave a carriage return here. Without this step a blank
        // line would count as text: for " \r\nRules" the first line is dropped as blank and
        // "Rules" is returned.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) return line;
        // After a last line without a line feed, end is the text's size, so start passes it and
        // the loop stops. A page with only blank lines gives an empty string.
        start = end + 1;
    }
    return {};
}

}  // namespace

int RunData(int argc, char** argv) {
    std::string folder;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--dir") {
            if (i + 1 >= argc) return Fail("--dir needs a folder");
            folder = argv[++i];
            if (folder.empty()) return Fail("--dir needs a folder, not ''");
        } else {
            return Fail("unknown argument " + engine::QuoteForLine(arg) + " (xuezhan-cli data --help)");
        }
    }
    if (!folder.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) return Fail(engine::QuoteForLine(folder) + " is not a folder");
        // Replaces the whole search list, so a file absent from DIR is not picked up from the
        // game's own folders. This must happen before the first read below.
        engine::FileUtils::Instance().SetSearchPaths({std::filesystem::absolute(folder, error).string()});
    }

    engine::SetLogToStandardError(false);
    // The capture has to exist before the reader is first called, or early log lines would be lost
    // to the trouble list. Clearing the cache then makes the reader go to the files in the folders
    // just set.
    engine::LogCapture log;
    MyTinyXmlParser::ClearCache();

    Json out;
    out["folders"] = engine::FileUtils::Instance().SearchPaths();
    const int count = MyTinyXmlParser::GetGuanKaCount();
    out["count"] = count;

    std::vector<std::string> checks;
    Json levels = Json::array();
    const GUAN_KA* table = MyTinyXmlParser::GetGuanKa();
    int read = 0;
    // The table ends at the first entry that is not valid, or at MAX_GUANKA when it is full; the
    // index is tested first so the loop does not read past the end. Afterwards read is the number
    // of levels found.
    for (; read < MAX_GUANKA && table[read].bValid; ++read) {
        levels.push_back(LevelToJson(table[read]));
        // Each level is compared with all earlier ones, and messages count entries from 1. If the
        // first and third entries share a number, entry 3 is said to repeat entry 1; a number used
        // three times gives three messages.
        for (int j = 0; j < read; ++j)
            if (table[j].nGuanKaID == table[read].nGuanKaID)
                checks.push_back("guanka.xml: level entry " + std::to_string(read + 1) + " repeats level number " +
                                 std::to_string(table[read].nGuanKaID) + " of entry " + std::to_string(j + 1));
    }
    if (read != count)
        checks.push_back("guanka.xml: the count element says " + std::to_string(count) + ", but " +
                         std::to_string(read) + (read == 1 ? " level was read" : " levels were read"));
    out["levels"] = levels;

    Json achievements = Json::array();
    const CHENGJIU* chengJiu = MyTinyXmlParser::GetChengJiu();
    for (int i = 0; i < MAX_CHENGJIU && chengJiu[i].bValid; ++i) {
        achievements.push_back(Json{{"number", chengJiu[i].nID},
                                    {"key", chengJiu[i].szKey},
                                    {"name", chengJiu[i].szName},
                                    {"description", chengJiu[i].szDescription}});
    }
    out["achievements"] = achievements;

    Json help = Json::array();
    for (int page = 0; page < 2; ++page) {
        // Held as a string because it is measured in bytes and in characters and then searched for
        // its first line.
        std::string text = MyTinyXmlParser::GetHelp(page);
        help.push_back(Json{{"page", page},
                            {"bytes", text.size()},
                            {"characters", Utf8Characters(text)},
                            {"first_line", FirstLine(text)}});
    }
    out["help"] = help;

    // Taken only after levels, achievements and help have been read, so the log lines of all three
    // are included. The checks on the level file follow them.
    Json trouble = log.Lines();
    for (const std::string& check : checks) trouble.push_back(check);
    out["trouble"] = trouble;

    // With the replace handler, bytes that are not valid UTF-8 are printed as the replacement
    // character. The default handler would throw, and a file with a wrong encoding would give no
    // output at all.
    std::printf("%s\n", out.dump(2, ' ', false, Json::error_handler_t::replace).c_str());
    return trouble.empty() ? 0 : 1;
}
