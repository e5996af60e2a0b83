// Fuzz target: the hand notation and `xuezhan-cli analyse`. The input is the
// command line after "analyse", words split at white space. Promises
// checked: a hand that parses prints back in the notation and parses again
// to the same tiles; one tile does the same.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/Logic/TileNotation.h"
#include "fuzz/FuzzSupport.h"
#include "tools/cli/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);

    for (const std::string& each : words) {
        std::string error;
        if (auto tiles = notation::ParseTiles(each, &error)) {
            std::vector<std::uint8_t> sorted = *tiles;
            std::sort(sorted.begin(), sorted.end());
            const std::string written = notation::FormatTiles(*tiles);
            auto again = notation::ParseTiles(written, &error);
            fuzz::Require(again && *again == sorted, "a hand does not read back as it was written");
        }
        if (auto tile = notation::ParseTile(each)) {
            fuzz::Require(notation::ParseTile(notation::FormatTile(*tile)) == tile, "a tile does not read back");
        }
    }

    std::vector<char*> argv;
    for (std::string& each : words) argv.push_back(each.data());
    argv.push_back(nullptr);
    (void)RunAnalyse(static_cast<int>(words.size()), argv.data());
    std::fflush(stdout);
    return 0;
}
