// The tile looks in the real program at a small window, through the script
// runner and the scene dump: the table of a 569 x 320 window (the design
// space scaled to half) starts in the usual look; the in-game settings
// dialog's "clear tiles" and "large tiles" boxes redraw it at once with the
// clear, larger pictures (the dump shows the new frames and sizes), nothing
// of the hand or the discards overlaps a wall or leaves the window, the
// options are stored, and autoplay plays the hand to its result in the new
// look. With XUEZHAN_SHOT_DIR set, the small window is saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Data/SettingsKeys.h"
#include "engine/settings/SettingsStore.h"
#include "tests/common/RunProgram.h"
#include "tests/engine/common/EngineTestSupport.h"

namespace {

using enginetest::TempDir;
using testing_cli::RunProgram;

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

struct Box {
    double x0, y0, x1, y1;
    std::string frame;
};

std::vector<Box> Boxes(const nlohmann::json& dump, const std::string& cls, const std::string& framePrefix = "") {
    std::vector<Box> out;
    for (const auto& node : dump["nodes"]) {
        if (node["class"] != cls || !node["frame"].is_string()) continue;
        const std::string frame = node["frame"];
        if (frame.rfind(framePrefix, 0) != 0) continue;
        const auto& r = node["rect"];
        out.push_back({r[0].get<double>(), r[1].get<double>(), r[0].get<double>() + r[2].get<double>(),
                       r[1].get<double>() + r[3].get<double>(), frame});
    }
    return out;
}

bool Overlap(const Box& a, const Box& b) {
    return a.x0 + 0.5 < b.x1 && b.x0 + 0.5 < a.x1 && a.y0 + 0.5 < b.y1 && b.y0 + 0.5 < a.y1;
}

TEST(TileLookProgram, TheSettingsBoxesRedrawTheSmallWindowsTableAtOnce) {
    TempDir dir;
    const std::string usual = dir.File("usual.json"), looks = dir.File("looks.json"), end = dir.File("end.json");
    const char* shots = std::getenv("XUEZHAN_SHOT_DIR");
    const std::string shot = shots ? std::string(shots) + "/small_window_clear_large.png" : dir.File("small.png");
    const std::string shotUsual = shots ? std::string(shots) + "/small_window_usual.png" : dir.File("usual.png");
    if (shots) std::filesystem::create_directories(shots);
    std::ofstream(dir.File("play.json")) << R"([
        {"until": {"scene": "GameCScene"}, "timeout": 10},
        {"until": {"class": "MyCard"}, "timeout": 5},
        {"advance": 3},
        {"dump": ")" + usual + R"("},
        {"screenshot": ")" + shotUsual + R"("},
        {"tap": {"frame": "set.png"}},
        {"until": {"name": "clear_tiles"}, "timeout": 2},
        {"tap": {"name": "clear_tiles"}},
        {"tap": {"name": "large_tiles"}},
        {"dump": ")" + looks + R"("},
        {"tap": {"frame": "return.png"}},
        {"until": {"gone": {"name": "clear_tiles"}}, "timeout": 2},
        {"screenshot": ")" + shot + R"("},
        {"autoplay": 4},
        {"until": {"frame": "return.png"}, "timeout": 600},
        {"dump": ")" + end + R"("}
    ])";
    auto run = RunProgram(XUEZHAN_PROGRAM, "--headless --size 569x320 --data-dir " + dir.File("data") +
                                               " --level 1 --seed 7 --script " + dir.File("play.json"));
    ASSERT_EQ(run.status, 0) << run.err;

    // The usual look: 68-point standing tiles.
    const std::vector<Box> before = Boxes(ReadJson(usual), "MyCard", "x_");
    ASSERT_GE(before.size(), 13u);
    for (const Box& tile : before) EXPECT_NEAR(tile.x1 - tile.x0, 68, 0.01) << tile.frame;

    // Under the dialog, the table already shows the clear, large tiles.
    const nlohmann::json shown = ReadJson(looks);
    const std::vector<Box> hand = Boxes(shown, "MyCard");
    ASSERT_GE(hand.size(), 13u);
    std::vector<Box> walls = Boxes(shown, "Card", "bsx.png");
    for (const Box& side : Boxes(shown, "Card", "bh.png")) walls.push_back(side);
    ASSERT_FALSE(walls.empty());
    for (const Box& tile : hand) {
        EXPECT_EQ(tile.frame.rfind("clear_large_x_", 0), 0u) << tile.frame;
        EXPECT_NEAR(tile.x1 - tile.x0, 78, 0.01) << tile.frame;
        EXPECT_TRUE(tile.x0 >= 0 && tile.x1 <= 1138 && tile.y0 >= 0) << tile.frame << " leaves the window";
        // Lifted by 10 points it would still clear the bottom wall.
        Box lifted = tile;
        lifted.y1 += 10;
        for (const Box& wall : walls) EXPECT_FALSE(Overlap(lifted, wall)) << tile.frame << " / " << wall.frame;
    }
    for (const Box& discard : Boxes(shown, "Card", "clear_large_")) {
        for (const Box& wall : walls) EXPECT_FALSE(Overlap(discard, wall)) << discard.frame << " / " << wall.frame;
        for (const Box& tile : hand) EXPECT_FALSE(Overlap(discard, tile)) << discard.frame << " / " << tile.frame;
    }
    EXPECT_TRUE(Boxes(shown, "Card", "szx_").empty()) << "a discard kept the usual picture";

    // The options are stored; the hand was played to its result in the new
    // look, the human's tiles laid open in the large pictures.
    auto store = engine::SettingsStore::OpenFile(dir.File("data") + "/" + engine::SettingsStore::kFileName);
    EXPECT_TRUE(store->GetBool(settings_keys::kClearTiles, false));
    EXPECT_TRUE(store->GetBool(settings_keys::kLargeTiles, false));
    const nlohmann::json over = ReadJson(end);
    EXPECT_EQ(over["table"]["state"], 8);
    for (const Box& tile : Boxes(over, "MyCard"))
        EXPECT_EQ(tile.frame.rfind("clear_large_", 0), 0u) << tile.frame;
}

}  // namespace
