// xuezhan-cli analyse: a hand calculator built only from the rules engine's
// own functions. The hand is analysed as one seat (seat 0) in the middle of a
// hand: not the first turn, not the dealer, past the draws of an earthly win.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/TileNotation.h"
#include "engine/base/Utf8.h"
#include "engine/base/Log.h"
#include "tools/cli/Commands.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kUsage =
    "usage: xuezhan-cli analyse [--pung T]... [--kong T]... [--concealed-kong T]... [--added-kong T]...\n"
    "                           [--missing-suit m|s|p] [--three-fan] HAND\n"
    "  HAND: the concealed tiles, e.g. 123m456s789p55p (m characters, s bamboos, p dots);\n"
    "        with 14 - 3 x melds tiles the last one is the drawn tile, with 13 - 3 x melds the hand waits.\n"
    "  T: one tile, e.g. 5p.\n";

// Built by the option loop and copied into the seat's STAND_CARD once all checks have passed. The
// kind is one of four STAND_ constants, the tile a code from notation::ParseTile.
struct Meld {
    std::uint8_t kind;
    std::uint8_t tile;
};

// Gives back the status for bad input, so a check can report and leave in one statement, return
// Fail(...).
int Fail(const std::string& message) {
    std::fprintf(stderr, "xuezhan-cli analyse: %s\n", message.c_str());
    return 2;
}

// Element 0 of an engine list holds its length and the tiles start at index 1, so {2, 5, 8}
// becomes [5, 8] and a list with length 0 becomes []. The result is a copy and does not change
// with the list.
Json ListToJson(const std::uint8_t* list) {
    Json out = Json::array();
    for (int i = 1; i <= list[0]; ++i) out.push_back(list[i]);
    return out;
}

}  // namespace

int RunAnalyse(int argc, char** argv) {
    std::vector<Meld> melds;
    // INVALID_CARD means that no suit was declared; the checks and the set-up below test for it
    // before using the value.
    std::uint8_t missingSuit = INVALID_CARD;
    bool threeFan = false;
    const char* handText = nullptr;

    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Zero means that the argument is not a meld option, which works only while the STAND_
        // constants chosen below are non-zero.
        std::uint8_t meldKind = 0;
        if (arg == "--pung") meldKind = STAND_PENG;
        else if (arg == "--kong") meldKind = STAND_MING_GANG;
        else if (arg == "--concealed-kong") meldKind = STAND_AN_GANG;
        else if (arg == "--added-kong") meldKind = STAND_WAN_GANG;
        if (meldKind != 0) {
            if (i + 1 >= argc) return Fail(std::string(arg) + " needs a tile");
            std::string error;
            // Stepping i here consumes the tile, so the loop does not take it for the HAND on its
            // next turn.
            auto tile = notation::ParseTile(argv[++i], &error);
            if (!tile) return Fail(std::string(arg) + ": " + error);
            melds.push_back({meldKind, *tile});
        } else if (arg == "--missing-suit") {
            if (i + 1 >= argc) return Fail("--missing-suit needs m, s or p");
            std::string_view suit = argv[++i];
            // The length is tested first, so suit[0] is not read from an empty argument.
            // SuitOfLetter answers 255 for a letter that names no suit.
            if (suit.size() != 1 || notation::SuitOfLetter(suit[0]) == 255)
                return Fail("--missing-suit takes m, s or p, not " + engine::QuoteForLine(suit));
            missingSuit = notation::SuitOfLetter(suit[0]);
        } else if (arg == "--three-fan") {
            threeFan = true;
        } else if (arg.starts_with("--")) {
            return Fail("unknown option " + std::string(arg));
        } else if (handText) {
            return Fail("one HAND only; also got " + engine::QuoteForLine(arg));
        } else {
            handText = argv[i];
        }
    }
    if (!handText) return Fail("no HAND given (xuezhan-cli analyse --help)");

    std::string error;
    auto hand = notation::ParseTiles(handText, &error);
    if (!hand) return Fail(error);
    // Four melds leave 14 - 12 = 2 concealed tiles, or 1 when waiting; a fifth would make the
    // sizes worked out below negative.
    if (melds.size() > 4) return Fail("at most four melds, got " + std::to_string(melds.size()));
    // The rules engine never offers a pung or kong of the declared missing
    // suit, so such a meld describes no hand that can happen.
    for (const Meld& meld : melds) {
        if (missingSuit != INVALID_CARD && CGameLogical::GetCardType(meld.tile) == missingSuit)
            return Fail("a meld of " + notation::FormatTile(meld.tile) + " is in the declared missing suit " +
                        notation::SuitLetter(missingSuit) + "; melds of the missing suit cannot be made");
    }

    const int concealed = static_cast<int>(hand->size());
    // A kong counts as three here although it holds four tiles, because its fourth tile is made up
    // by an extra draw. With two melds of any kind meldTiles is 6, so 8 concealed tiles include a
    // drawn one and 7 are a waiting hand.
    const int meldTiles = 3 * static_cast<int>(melds.size());
    const bool withDrawn = concealed == 14 - meldTiles;
    if (!withDrawn && concealed != 13 - meldTiles)
        return Fail(std::to_string(concealed) + " concealed tiles with " + std::to_string(melds.size()) +
                    " melds: need " + std::to_string(14 - meldTiles) + " (with the drawn tile last) or " +
                    std::to_string(13 - meldTiles));

    // This counts real tiles, so a kong adds four, unlike in the size check above. A pung of 5p
    // with two more 5p in the hand makes five and is refused. The array is indexed by tile code,
    // so codes must stay below CARD_KINDS.
    int copies[CARD_KINDS] = {};
    for (std::uint8_t tile : *hand) ++copies[tile];
    for (const Meld& meld : melds) copies[meld.tile] += meld.kind == STAND_PENG ? 3 : 4;
    for (int tile = 0; tile < CARD_KINDS; ++tile) {
        if (copies[tile] > 4)
            return Fail("tile " + notation::FormatTile(static_cast<std::uint8_t>(tile)) + " appears " +
                        std::to_string(copies[tile]) + " times counting melds; there are four of each");
    }

    // One seat in the middle of a hand. The rules engine's own log (its
    // option line) is not part of this tool's output.
    engine::SetLogToStandardError(false);
    CGameLogical logic;
    // The seat's state is written after OnInit, so that initialising cannot overwrite it. The
    // missing suit rule is switched on only if a suit was given.
    logic.OnInit(missingSuit != INVALID_CARD, threeFan, true, GFXY_JIAJIAYOU);
    constexpr std::uint8_t seat = 0;
    logic.m_bFirstTurn = 0;
    logic.m_nBanker = 1;
    logic.m_nCurrentChair = seat;
    logic.m_nMoCount[seat] = 2;
    if (missingSuit != INVALID_CARD) logic.GetDingQue()[seat] = {1, missingSuit};

    STAND_CARD& stand = logic.GetStandCard()[seat];
    for (const Meld& meld : melds) {
        const int slot = stand.nStandCount++;
        stand.nStandType[slot] = meld.kind;
        // A concealed kong is made from the seat's own tiles and so names the seat itself; the
        // other three kinds name seat 1 as the one the tile came from.
        stand.nFromChair[slot] = meld.kind == STAND_AN_GANG ? seat : 1;
        stand.nTakeCard[slot] = meld.tile;
        stand.nStandCard[slot] = meld.tile;
    }

    PLAYER_DATA& player = logic.GetPlayerData()[seat];
    // The drawn tile, the last one typed, stays out of the lists and out of nShouCount. Fourteen
    // tiles without melds give 13 here, and the branch below adds the drawn one where a judgement
    // needs it.
    const int inLists = withDrawn ? concealed - 1 : concealed;
    for (int i = 0; i < inLists; ++i) {
        const std::uint8_t tile = (*hand)[static_cast<size_t>(i)];
        CGameLogical::ListInsert(player.ShouCard[CGameLogical::GetCardType(tile)], tile);
    }
    player.nShouCount = static_cast<std::uint8_t>(inLists);

    Json out;
    out["tiles"] = notation::FormatTiles(*hand);
    if (withDrawn) {
        const std::uint8_t drawn = hand->back();
        std::uint8_t* list = player.ShouCard[CGameLogical::GetCardType(drawn)];
        // The win is judged with the drawn tile among the others in its suit's list. The insertion
        // is undone further down, before the ready hand is judged.
        CGameLogical::ListInsert(list, drawn);
        out["hua_zhu"] = logic.JudgeHuaZhu(seat);
        // JudgeHu must run before the record is read and before JudgeFan. With no win the record
        // is not consulted, and kind, methods and fan come out as 0, [] and 0.
        const int win = logic.JudgeHu(seat);
        const HU_CURT& record = logic.GetHuCurt()[seat];
        out["win"] = win;
        out["kind"] = win ? record.nMethod[0] : 0;
        Json methods = Json::array();
        if (win) {
            for (int i = 0; i < record.nMethodCount; ++i) methods.push_back(record.nMethod[i]);
        }
        out["methods"] = methods;
        out["fan"] = win ? logic.JudgeFan(seat) : 0;
        out["roots"] = logic.GetGenCount(seat);
        out["pair"] = logic.GetPairCard(seat);
        // The win record is cleared and the drawn tile moves from its list to nMoCard, so
        // JudgeDajiao finds it in one place only and not counted twice.
        logic.ClearHuCurt(seat);
        CGameLogical::ListDelete(list, drawn);
        player.nMoCard = drawn;
        out["best_ready_fan"] = logic.JudgeDajiao(seat);
    } else {
        out["hua_zhu"] = logic.JudgeHuaZhu(seat);
        logic.SetHuList(seat);
        // ListToJson copies the list at once, so the InitHuList call that follows cannot alter the
        // waits already stored. Both results are read through GetHuList, which makes the order of
        // these four lines matter.
        out["waits"] = ListToJson(logic.GetHuList(seat));
        logic.InitHuList(seat);
        out["waits_min_fan"] = ListToJson(logic.GetHuList(seat));
        out["best_ready_fan"] = logic.JudgeDajiao(seat);
    }
    std::printf("%s\n", out.dump().c_str());
    return 0;
}
