// xuezhan-cli review --html: the page, opened in headless Chromium at each
// decision (#d=K), shows what the JSON lines say: the step, the choice made,
// the coach's choice, the loss, the options compared and the summary; it
// fetches nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/common/RunProgram.h"
#include "tests/engine/common/EngineTestSupport.h"

namespace {

using testing_cli::RunProgram;

const std::string kHand = std::string(XUEZHAN_FIXTURES) + "/review/kongs_and_a_pass.json";

// Answers the first executable of that name in the order of PATH, or an empty string if there is
// none.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // getenv answers null when PATH is unset, and a string stream cannot be built from null.
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        // An empty entry, as in "/bin::/usr/bin", is skipped; joined with the name it would give a
        // path relative to the working directory.
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// The page's DOM after its script ran, at decision k.
std::string DumpDom(const std::string& chromium, const std::string& page, int k, const std::string& profile) {
    // A profile folder of its own keeps the run apart from any Chromium the user has open, and the
    // other switches keep the browser's own background traffic and first-run steps out of it.
    std::string flags = "--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking "
                        "--disable-component-update --disable-sync --user-data-dir=" + profile;
    // Chromium refuses to start as root with its sandbox on, as happens in many containers.
    if (geteuid() == 0) flags += " --no-sandbox";
    const auto run = RunProgram(chromium, flags + " --dump-dom 'file://" + page + "#d=" + std::to_string(k) + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// Answers the text between the end of the tag with this id and the next "<", so id="d-step">12<
// gives "12". Text inside a nested element is not reached. When nothing matches, the answer names
// the id, so a failed comparison shows which element is absent.
std::string TextOf(const std::string& dom, const std::string& id) {
    const std::regex pattern("id=\"" + id + "\"[^>]*>([^<]*)<");
    std::smatch match;
    return std::regex_search(dom, match, pattern) ? match[1].str() : "(no " + id + ")";
}

// Two decimals, as the page shows its figures: 0.5 becomes "0.50". The lines hold numbers, so they
// need this form before a comparison with the page's text.
std::string Fixed(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", x);
    return text;
}

TEST(ReviewPage, EachDecisionShowsWhatTheLinesSay) {
    const std::string chromium = FindOnPath("chromium");
    // A machine without the browser fails the test rather than skipping it.
    ASSERT_FALSE(chromium.empty()) << "chromium is not on PATH (scripts/deps installs it)";
    enginetest::TempDir dir;
    const std::string page = dir.File("review.html");
    // One run writes the page and prints the lines, so both describe the same review and can be
    // compared figure by figure.
    const auto run = RunProgram(XUEZHAN_CLI, "review " + kHand + " --html " + page);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<nlohmann::json> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_GE(lines.size(), 3u);
    // A copy, not a reference, because the next statement removes the line it comes from.
    const nlohmann::json summary = lines.back()["summary"];
    lines.pop_back();

    // One file, nothing fetched.
    std::ifstream file(page);
    std::stringstream text;
    text << file.rdbuf();
    // The text of the file is searched, not the DOM, so an address anywhere in it fails, even one
    // in a script that never runs.
    EXPECT_EQ(text.str().find("http://"), std::string::npos);
    EXPECT_EQ(text.str().find("https://"), std::string::npos);
    EXPECT_EQ(text.str().find(" src="), std::string::npos);

    const int n = static_cast<int>(lines.size());
    // The first, the middle and the last decision: 1, 3 and 5 of five. With two decisions the
    // middle is the first again, which only repeats the check.
    for (int k : {1, (n + 1) / 2, n}) {
        SCOPED_TRACE("decision " + std::to_string(k));
        const std::string dom = DumpDom(chromium, page, k, dir.File("profile"));
        // The page counts decisions from 1, the vector from 0.
        const nlohmann::json& d = lines[static_cast<size_t>(k - 1)];
        EXPECT_EQ(TextOf(dom, "d-step"), std::to_string(d["step"].get<int>()));
        EXPECT_EQ(TextOf(dom, "d-played"), d["played"]);
        EXPECT_EQ(TextOf(dom, "d-coach"), d["coach"]);
        EXPECT_EQ(TextOf(dom, "d-loss"), Fixed(d["loss"].get<double>()));
        EXPECT_EQ(TextOf(dom, "where"), std::to_string(k) + " / " + std::to_string(n));
        // The hand's tiles, and one row per option.
        EXPECT_EQ(std::regex_search(dom, std::regex("class=\"tile")), true);
        // Rows and choices are looked for only between this id and the next closing table tag, so
        // text elsewhere on the page, such as the choice played, cannot satisfy the checks.
        const size_t table = dom.find("id=\"options\"");
        ASSERT_NE(table, std::string::npos);
        const std::string options = dom.substr(table, dom.find("</table>", table) - table);
        size_t rows = 0;
        // Only rows whose tag opens with a class attribute count as options; a plain <tr> is
        // passed over.
        for (size_t at = options.find("<tr class="); at != std::string::npos; at = options.find("<tr class=", at + 1)) ++rows;
        EXPECT_EQ(rows, d["options"].size());
        // The surrounding ">" and "<" demand the choice as the whole text of an element, so a
        // longer name that contains it does not count.
        for (const auto& option : d["options"])
            EXPECT_NE(options.find(">" + option["choice"].get<std::string>() + "<"), std::string::npos);
        // The summary must read the same whichever decision is open.
        EXPECT_EQ(TextOf(dom, "s-decisions"), std::to_string(summary["decisions"].get<int>()));
        EXPECT_EQ(TextOf(dom, "s-mean"), Fixed(summary["mean_loss"].get<double>()));
        EXPECT_EQ(TextOf(dom, "s-largest"), Fixed(summary["largest_loss"].get<double>()));
    }
}

}  // namespace
