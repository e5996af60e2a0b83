// Names of the table's pictures and voices: tile frames by picture style,
// avatars, emoticons, tile and action voices, and the seat on screen
// (CommonFunction's, Classes/Data/CommonFunction.h). Only names: the sprites
// and the sound engine that use them are the screens'.
#include <charconv>
#include <cstdio>
#include <random>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/TableLayout/TableLayout.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

namespace {

// The recordings of a tile voice: most tiles have one, a few two or three.
int VoiceVariants(std::uint8_t tile) {
    switch (tile) {
        case 0: case 10: case 25: case 26: return 2;
        case 9: case 18: case 22: return 3;
        default: return 1;
    }
}

// Which recording of a voice plays: not part of any game record, so it has
// its own generator and never disturbs the deal's.
int RandomBelow(int n) {
    // Seeded once, on the first call, and kept for the life of the process, so later calls
    // continue one sequence instead of starting a new one.
    static std::minstd_rand generator{std::random_device{}()};
    // n must be at least 1, since a remainder by 0 is undefined. The result runs from 0 to n - 1,
    // which is how the recordings are numbered.
    return static_cast<int>(generator() % static_cast<unsigned>(n));
}

// Null marks an unknown voice. Callers must test for it before joining the folder to a name,
// because a null pointer cannot be turned into a std::string.
const char* VoiceFolder(int voice) {
    switch (voice) {
        case USER_MAN: return "sound/man/";
        case USER_WOMAN: return "sound/woman/";
        default: return nullptr;
    }
}

}  // namespace

std::uint8_t CommonFunction::GetChair(std::uint8_t viewSeat, std::uint8_t seat) {
    if (viewSeat >= GAME_PLAYER || seat >= GAME_PLAYER) return INVALID_CHAIR;
    // The 4 keeps the difference from going negative, as C++ would then give a negative remainder.
    // Seat 1 seen from seat 2 gives (1 - 2 + 4) % 4 = 3, the right side; a seat seen from itself
    // gives 0.
    return static_cast<std::uint8_t>((seat - viewSeat + 4) % 4);
}

int CommonFunction::GetCardStyleByType(int type) { return table_layout::CardStyle(type); }

std::string CommonFunction::GetImageByByte(int type, std::uint8_t tile) {
    // The usual size in the chosen look (clear or plain); the table's growing cards ask Card::FrameFor.
    const table_layout::TileLook look{engine::SettingsStore::Shared().GetBool(settings_keys::kClearTiles, false), false};
    return table_layout::TileFrame(table_layout::CardStyle(type), tile, look);
}

std::string CommonFunction::GetIcoImageByByte(int number) { return "ico_" + std::to_string(number) + ".png"; }

std::string CommonFunction::GetIcoSImageByByte(int number) { return "ico_s" + std::to_string(number) + ".png"; }

std::string CommonFunction::GetExpressionImageByByte(int number) { return "e" + std::to_string(number) + ".png"; }

std::string CommonFunction::GetExpressionImageByByte(std::string_view text) {
    int number = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end || number < 1 || number > 80) return "e1.png";
    return "e" + std::string(text) + ".png";
}

std::string CommonFunction::GetSoundByByte(int voice, std::uint8_t tile) {
    const char* folder = VoiceFolder(voice);
    if (!folder || tile > MAX_CARD_CODE) return {};
    std::string name = folder + std::to_string(tile);
    const int variants = VoiceVariants(tile);
    // Only a tile with several recordings has a number after a dash: tile 9 gives 9-0, 9-1 or 9-2,
    // tile 1 plain 1. TableSounds builds its list by the same rule, so change both together.
    if (variants > 1) name += "-" + std::to_string(RandomBelow(variants));
    return name + ".mp3";
}

std::string CommonFunction::GetSoundByCommand(int voice, std::uint8_t command) {
    const char* folder = VoiceFolder(voice);
    if (!folder) return {};
    std::string word;
    switch (command) {
        // The counts 5, 3 and 2 here are the ones TableSounds lists for these words; a larger
        // count here would name a recording missing from that list.
        case CLIENT_PENG: word = "peng-" + std::to_string(RandomBelow(5)); break;
        case CLIENT_MINGGANG_C: word = "gang-" + std::to_string(RandomBelow(3)); break;
        case CLIENT_ANGANG: word = "angang-" + std::to_string(RandomBelow(2)); break;
        case CLIENT_MINGGANG_M: word = "gang-2"; break;
        case CLIENT_HU: word = "hu"; break;
        default: return {};
    }
    std::string name = folder + word + ".mp3";
    if (command == CLIENT_HU) engine::DebugLog("hu sound: %s", name.c_str());
    return name;
}

std::uint8_t CommonFunction::GetCardTypeByContent(std::uint8_t tile) {
    if (tile > MAX_CARD_CODE) return 255;
    // Nine tiles make a suit: 0 to 8 give 0, 9 to 17 give 1, 18 to 26 give 2.
    return static_cast<std::uint8_t>(tile / 9);
}

bool CommonFunction::HaveHuType(std::uint8_t method, const HU_CURT& record) {
    // The stored count is held to MAX_HU_METHOD so that a larger one cannot carry the loop past
    // that many entries.
    const int count = record.nMethodCount < MAX_HU_METHOD ? record.nMethodCount : MAX_HU_METHOD;
    for (int i = 0; i < count; ++i) {
        if (record.nMethod[i] == method) return true;
    }
    return false;
}

// With tiles 0 to 26, each folder gets 20 single recordings, 8 from the four tiles with two and 9
// from the three tiles with three, then 13 action voices: 50 names. Both folders and the six
// sounds at the start make 106.
std::vector<std::string> CommonFunction::TableSounds() {
    std::vector<std::string> sounds = {"sound/gaming.mp3", "sound/complete.mp3", "sound/failed.mp3",
                                       "sound/end.mp3",    "sound/get.mp3",      "sound/through.mp3"};
    for (const char* folder : {"sound/man/", "sound/woman/"}) {
        for (int tile = 0; tile <= MAX_CARD_CODE; ++tile) {
            const int variants = VoiceVariants(static_cast<std::uint8_t>(tile));
            if (variants == 1) {
                sounds.push_back(folder + std::to_string(tile) + ".mp3");
                continue;
            }
            for (int v = 0; v < variants; ++v) {
                sounds.push_back(folder + std::to_string(tile) + "-" + std::to_string(v) + ".mp3");
            }
        }
        auto words = [&](const char* word, int count) {
            for (int v = 0; v < count; ++v) sounds.push_back(folder + std::string(word) + std::to_string(v) + ".mp3");
        };
        words("angang-", 2);
        words("gang-", 3);
        words("peng-", 5);
        for (const char* word : {"hu", "hu1", "hu2"}) sounds.push_back(folder + std::string(word) + ".mp3");
    }
    return sounds;
}
