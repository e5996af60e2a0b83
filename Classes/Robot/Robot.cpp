/*
 * Plays a seat by fixed rules: it names a missing suit, answers claims and kongs, and picks a
 * discard. A discard goes through three stages, and the first to set m_nSelectedIndex ends the
 * search: getting rid of a suit, keeping the hand ready with the most live tiles, then grading
 * each tile by how little it contributes. The drawn tile is put into the hand list for these
 * stages and taken out again by the one that selects. Results are left in m_nSelectedCard and
 * m_nSelectedIndex, with INVALID_CARD as an index meaning nothing chosen yet.
 */
#include "Classes/Robot/Robot.h"

#include <cstring>

#include "Classes/Logic/KongCards.h"
#include "Classes/Logic/ListSteps.h"
#include "Classes/Robot/LiveTiles.h"
#include "engine/base/Log.h"

// Lives for one discard decision on the stack of ChoosingOutCard. The two count arrays start
// uninitialised, so an entry may be read just when its bit in the matching mask is set.
struct Robot::DecisionTiles {
    std::uint32_t tableKnown = 0;  // bit k: tableCount[k] is read
    std::uint32_t leftKnown = 0;   // bit k: leftCount[k] is read
    bool tableRead = false;        // `table` holds every seat's discards
    bool leftRead = false;         // `left` holds the undrawn wall
    std::uint8_t tableCount[CARD_KINDS];
    std::uint8_t leftCount[CARD_KINDS];
    live_tiles::TileRun table;
    live_tiles::TileRun left;
};

// Counts a tile at its first request and serves repeats from the cache. Outside a decision there
// is no cache, so the plain loop answers. Codes above MAX_CARD_CODE take the loop too: they have
// no slot in the arrays, and INVALID_CARD would match the filler lanes of a sealed run.
inline std::uint8_t Robot::TableCount(std::uint8_t tile) {
    if (!m_pDecision || tile > MAX_CARD_CODE) return FindCountOfOutCardFromTableReference(tile);
    const std::uint32_t bit = 1u << tile;
    if (!(m_pDecision->tableKnown & bit)) {
        m_pDecision->tableCount[tile] = CountTable(tile);
        m_pDecision->tableKnown |= bit;
    }
    return m_pDecision->tableCount[tile];
}
// Same scheme as TableCount, over the undrawn wall.
inline std::uint8_t Robot::LeftCount(std::uint8_t tile) {
    if (!m_pDecision || tile > MAX_CARD_CODE) return FindCountOfOutCardFromLeftReference(tile);
    const std::uint32_t bit = 1u << tile;
    if (!(m_pDecision->leftKnown & bit)) {
        m_pDecision->leftCount[tile] = CountLeft(tile);
        m_pDecision->leftKnown |= bit;
    }
    return m_pDecision->leftCount[tile];
}

namespace {

int SuitCount(const PLAYER_DATA& player, int suit) { return player.ShouCard[suit][0]; }

// The live tiles that make a run of two neighbours, tile x of `rank` and
// the next, into a sequence: the tile below and the tile above (one side
// only at the ends). Exactly from the undrawn wall (`left`) at level 4 and
// above, else from what the table shows (`seen`).
template <typename Left, typename Seen>
std::uint8_t SideCount(int rank, int x, bool exact, Left left, Seen seen) {
    // The result counts, out of eight, the tiles that can no longer help, so higher means a worse
    // partial. A missing side counts as four gone: at rank 0 with 3 tiles left above, the result
    // is 8 - 3 = 5. In the middle, with 3 and 2 left, it is 8 - 3 - 2 = 3.
    if (rank == 0) return exact ? static_cast<std::uint8_t>(8 - left(x + 2)) : static_cast<std::uint8_t>(4 + seen(x + 2));
    if (rank == 7) return exact ? static_cast<std::uint8_t>(8 - left(x - 1)) : static_cast<std::uint8_t>(4 + seen(x - 1));
    return exact ? static_cast<std::uint8_t>(8 - left(x - 1) - left(x + 2))
                 : static_cast<std::uint8_t>(seen(x - 1) + seen(x + 2));
}

}  // namespace

void Robot::Init(CGameLogical* logic, std::uint8_t seat) {
    XUEZHAN_DEBUG_LOG("Robot init");
    m_pLogic = logic;
    m_nChair = seat;
    m_nSelectedCard = INVALID_CARD;
    m_nSelectedIndex = INVALID_CARD;
    // Level 4 makes the grading and the ready-hand stage count from the undrawn wall; levels below
    // it go by what the table and the own melds show.
    m_nAILevel = 4;
    std::memset(m_nOutLevel, 0, sizeof m_nOutLevel);
}

// ---- Missing suit.

std::uint8_t Robot::FindLeastShouCardType(const PLAYER_DATA& player) {
    std::uint8_t least = 0;
    for (std::uint8_t suit = 1; suit < PLAYING_SUIT_COUNT; ++suit) {
        // The strict comparison leaves ties with the lower suit: counts of 4, 4 and 5 give suit 0.
        if (SuitCount(player, suit) < SuitCount(player, least)) least = suit;
    }
    return least;
}

std::uint8_t Robot::DingQue() {
    return FindLeastShouCardType(m_pLogic->GetPlayerData()[m_nChair & 3]);
}

// Returns the first listed tile of the suit, or INVALID_CARD when the suit is used up, which
// DingQueAI takes as a sign to leave the choice to the later stages.
std::uint8_t Robot::FindDingQueCard(const PLAYER_DATA& player, std::uint8_t suit) {
    if (suit >= PLAYING_SUIT_COUNT || player.ShouCard[suit][0] == 0) {
        XUEZHAN_DEBUG_LOG("手牌中找不到定缺牌");
        return INVALID_CARD;
    }
    return player.ShouCard[suit][1];
}

std::uint8_t Robot::FindLeastShouCard(const PLAYER_DATA& player) {
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        if (SuitCount(player, suit) == 0) XUEZHAN_DEBUG_LOG("错误发生在countLeastShouCard， 必须三门都有");
    }
    int least = 0;
    // Ties break differently from FindLeastShouCardType: suit 0 beats an equal suit 1, but suit 2
    // beats either one when equal. Counts of 4, 4, 4 pick suit 2, while 3, 3, 5 pick suit 0.
    if (SuitCount(player, 1) < SuitCount(player, 0)) least = 1;
    if (!(SuitCount(player, least) < SuitCount(player, 2))) least = 2;
    return player.ShouCard[least][0] ? player.ShouCard[least][1] : INVALID_CARD;
}

int Robot::CountStandCardType(const STAND_CARD& stand) {
    bool seen[PLAYING_SUIT_COUNT] = {};
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        const std::uint8_t suit = CGameLogical::GetCardType(stand.nStandCard[i]);
        if (suit < PLAYING_SUIT_COUNT) seen[suit] = true;
    }
    return seen[0] + seen[1] + seen[2];
}

int Robot::CountShouCardType(const PLAYER_DATA& player) {
    return (SuitCount(player, 0) > 0) + (SuitCount(player, 1) > 0) + (SuitCount(player, 2) > 0);
}

// Looks at the first meld alone, so the answer stands for all melds just when they share one suit;
// DingQueAI calls it in that case.
std::uint8_t Robot::FindOnlyCardTypeInStand(const STAND_CARD& stand) {
    return stand.nStandCount > 0 ? CGameLogical::GetCardType(stand.nStandCard[0]) : INVALID_CARD;
}

// Needs a real suit in standSuit so that exactly two others remain for a and b. DingQueAI calls it
// when both of those hold tiles, so a tile is found.
std::uint8_t Robot::FindLessShouCardExcludeStand(const PLAYER_DATA& player, std::uint8_t standSuit) {
    std::uint8_t a = INVALID_CARD;
    std::uint8_t b = INVALID_CARD;
    for (std::uint8_t suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        if (suit == standSuit) continue;
        (a == INVALID_CARD ? a : b) = suit;
    }
    // Of two equal suits the higher-numbered one goes.
    const std::uint8_t less = SuitCount(player, a) < SuitCount(player, b) ? a : b;
    return player.ShouCard[less][0] ? player.ShouCard[less][1] : INVALID_CARD;
}

std::uint8_t Robot::FindDingQueCardType(const STAND_CARD& stand) {
    if (stand.nStandCount < 2) {
        XUEZHAN_DEBUG_LOG("倒牌的牌类型不能小于2");
        if (stand.nStandCount == 0) return PAI_TONG;
    }
    bool seen[PLAYING_SUIT_COUNT] = {};
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        const std::uint8_t suit = CGameLogical::GetCardType(stand.nStandCard[i]);
        if (suit < PLAYING_SUIT_COUNT) seen[suit] = true;
    }
    // With two suits among the melds, exactly one is unseen and is returned. PAI_TONG below is the
    // fallback when all three are present.
    for (std::uint8_t suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        if (!seen[suit]) return suit;
    }
    return PAI_TONG;
}

// Must run while the drawn tile is still in the hand list, and once per decision, because the
// index lookup removes that tile and lowers the hand count.
void Robot::Select(std::uint8_t tile, std::uint8_t seat, PLAYER_DATA* players) {
    m_nSelectedCard = tile;
    m_nSelectedIndex = GetOutCardSelectedIndex(tile, seat, players);
}

// With the missing-suit rule on, tiles of that suit go first. With it off, the aim is to bring
// melds and hand together down to two suits, and nothing is selected once they are there.
void Robot::DingQueAI(bool missingSuit, DING_QUE* dingQue, std::uint8_t seat, PLAYER_DATA* players,
                      STAND_CARD* stands) {
    PLAYER_DATA& player = players[seat];
    if (missingSuit) {
        const std::uint8_t missing = dingQue[seat].nQueType;
        // The drawn tile goes before older tiles of the missing suit. It is removed from the list
        // here since this path does not pass through Select, which would otherwise do it.
        if (CGameLogical::GetCardType(player.nMoCard) == missing) {
            m_nSelectedCard = player.nMoCard;
            m_nSelectedIndex = 13;
            list_steps::Delete(player.ShouCard[missing], player.nMoCard);
            --player.nShouCount;
            return;
        }
        // When the missing suit is already gone, nothing is selected and the drawn tile stays in
        // the list for the next stage.
        const std::uint8_t tile = FindDingQueCard(player, missing);
        if (tile != INVALID_CARD) Select(tile, seat, players);
        return;
    }

    const STAND_CARD& stand = stands[seat];
    const int meldSuits = CountStandCardType(stand);
    const int handSuits = CountShouCardType(player);
    std::uint8_t tile = INVALID_CARD;
    // No meld binds a suit yet, so the shortest of three suits is given up.
    if (meldSuits == 0) {
        if (handSuits == 3) tile = FindLeastShouCard(player);
    } else if (meldSuits == 1) {
        const std::uint8_t standSuit = FindOnlyCardTypeInStand(stand);
        // Both cases mean three suits in all. One meld suit plus two other suits in hand counts as
        // three even though the hand itself shows two; the shorter suit without a meld is given
        // up.
        if (handSuits == 3 || (handSuits == 2 && SuitCount(player, standSuit) == 0))
            tile = FindLessShouCardExcludeStand(player, standSuit);
    } else if (meldSuits == 2) {
        const std::uint8_t suit = FindDingQueCardType(stand);
        if (player.ShouCard[suit][0] > 0) tile = FindDingQueCard(player, suit);
    }
    if (tile != INVALID_CARD) Select(tile, seat, players);
}

// ---- Claims and kongs.

std::uint8_t Robot::ChoosingCommon(bool pengOffered, bool gangOffered, bool huOffered) {
    const std::uint8_t seat = m_nChair & 3;
    // The order of the tests is the priority: win, then kong, then pung. A kong of the missing
    // suit ends in a cancel without the pung being considered.
    if (huOffered) return CLIENT_HU;
    // Read only for a pung or kong: while an added kong is being robbed there is no tile on offer.
    const bool missingDiscard = m_pLogic->m_bDingQue &&
                                CGameLogical::GetCardType(m_pLogic->m_OutCard.nCard) ==
                                    m_pLogic->GetDingQue()[seat].nQueType;
    if (gangOffered) return missingDiscard ? CLIENT_CANCEL : CLIENT_MINGGANG_C;
    if (pengOffered) {
        if (missingDiscard) return CLIENT_CANCEL;
        // A ready hand is not broken for a pung.
        return m_pLogic->GetHuList(seat)[0] == 0 ? CLIENT_PENG : CLIENT_CANCEL;
    }
    return CLIENT_CANCEL;
}

std::uint8_t Robot::ChoosingCommonAfterMo(bool anGangOffered, bool wanGangOffered, bool huOffered) {
    XUEZHAN_DEBUG_LOG("Rotot ChoosingCommonAfterMo %d,%d,%d", anGangOffered, wanGangOffered, huOffered);
    const std::uint8_t seat = m_nChair & 3;
    // With no kong on offer, the turn is either a win or a plain discard. The selected tile and
    // index are not touched on this path.
    if (!anGangOffered && !wanGangOffered) return huOffered ? CLIENT_HU : CLIENT_OUTCARD;

    const PLAYER_DATA player = m_pLogic->GetPlayerData()[seat];
    const STAND_CARD stand = m_pLogic->GetStandCard()[seat];
    // The first tile that can form a kong is taken, and it also decides the kind: an added kong if
    // it completes one of the seat's pungs, otherwise a concealed one.
    m_nSelectedCard = KongCards::GetAGEnableCards(player, stand, wanGangOffered)[0];
    if (wanGangOffered && KongCards::IsWangGangCard(m_nSelectedCard, stand)) {
        m_nSelectedIndex = 13;
        return CLIENT_MINGGANG_M;
    }
    if (!m_pLogic->m_bDingQue) return CLIENT_ANGANG;
    if (CGameLogical::GetCardType(m_nSelectedCard) == m_pLogic->GetDingQue()[seat].nQueType) {
        // A kong of the missing suit is not declared: the drawn tile goes.
        m_nSelectedIndex = 13;
        return CLIENT_OUTCARD;
    }
    return CLIENT_ANGANG;
}

// ---- Discard.

void Robot::ChoosingOutCard() {
    // The live-tile counts are read once for the decision.
    DecisionTiles tiles;
    // The pointer refers to a local object, so it has to be cleared before this function returns.
    // Keeping ChooseDiscard separate lets its early returns all come back through the line that
    // clears it. The cached counts hold as long as the wall and the table do not change in
    // between.
    m_pDecision = &tiles;
    ChooseDiscard();
    m_pDecision = nullptr;
}

void Robot::ChooseDiscard() {
    XUEZHAN_DEBUG_LOG("Rotot ChoosingOutCard");
    // This reset is what makes the checks between the stages work: any other value later means a
    // stage has chosen.
    m_nSelectedIndex = INVALID_CARD;
    const std::uint8_t seat = m_nChair & 3;
    PLAYER_DATA* players = m_pLogic->GetPlayerData();
    STAND_CARD* stands = m_pLogic->GetStandCard();
    DING_QUE* dingQue = m_pLogic->GetDingQue();
    const bool missingSuit = m_pLogic->m_bDingQue != 0;

    PLAYER_DATA& player = players[seat];
    const std::uint8_t drawnSuit = CGameLogical::GetCardType(player.nMoCard);
    // Without a valid drawn tile nothing is inserted, and the index stays INVALID_CARD for the
    // caller.
    if (drawnSuit == INVALID_CARD) {
        XUEZHAN_DEBUG_LOG("错误牌类型，发生在robot ChoosingOutCard");
        return;
    }
    // From here the hand list includes the drawn tile, so the stages can treat it like any other.
    // Whichever stage selects must take it out exactly once; a second removal would leave the list
    // and nShouCount wrong.
    list_steps::Insert(player.ShouCard[drawnSuit], player.nMoCard);
    ++player.nShouCount;

    DingQueAI(missingSuit, dingQue, seat, players, stands);
    if (m_nSelectedIndex != INVALID_CARD) return;
    // At levels 1 and 2 the ready-hand stage is skipped, and the grades alone decide.
    if (m_nAILevel > 2) {
        TingHuAI(seat, players, stands);
        if (m_nSelectedIndex != INVALID_CARD) return;
    }
    BasicAI(seat, players, stands);
    XUEZHAN_DEBUG_LOG("     BasicAI end    selectedCard:%d", m_nSelectedCard);
    XUEZHAN_DEBUG_LOG("     BasicAI end    selectedCardIndex:%d", m_nSelectedIndex);
    if (m_nSelectedIndex == INVALID_CARD) m_nSelectedIndex = 13;
}

// Undoes the insertion made by ChooseDiscard, then turns a tile into a hand index. The removal has
// to come first, because the index is worked out on the hand without the drawn tile.
std::uint8_t Robot::GetOutCardSelectedIndex(std::uint8_t tile, std::uint8_t seat, PLAYER_DATA* players) {
    PLAYER_DATA& player = players[seat];
    const std::uint8_t drawnSuit = CGameLogical::GetCardType(player.nMoCard);
    if (drawnSuit != INVALID_CARD) {
        list_steps::Delete(player.ShouCard[drawnSuit], player.nMoCard);
        --player.nShouCount;
    }
    // A tile equal to the drawn one is reported as index 13 even if older copies are in the hand,
    // so the drawn copy is the one discarded.
    if (tile == player.nMoCard) return 13;
    const std::uint8_t suit = CGameLogical::GetCardType(tile);
    if (suit == INVALID_CARD) return 13;
    const std::uint8_t* list = player.ShouCard[suit];
    int position = list[0];
    for (int i = 1; i <= list[0]; ++i) {
        if (list[i] == tile) {
            position = i - 1;
            break;
        }
    }
    // The hand is packed against index 12, with suits in the order 0, 1, 2 and free places at the
    // front. With counts 4, 3, 3, suit 1 starts at 13 - 3 - 3 = 7, so its second tile is index 8;
    // suit 0 starts at 3.
    int first = 13 - SuitCount(player, 2);
    if (suit <= 1) first -= SuitCount(player, 1);
    if (suit == 0) first -= SuitCount(player, 0);
    return static_cast<std::uint8_t>(first + position);
}

void Robot::TingHuAI(std::uint8_t seat, PLAYER_DATA* players, STAND_CARD* stands) {
    PLAYER_DATA& player = players[seat];
    // The waiting list of each candidate, as InitHuList would build it with
    // the candidate out of the hand; the rules engine's records stay as they are.
    std::uint32_t waits[MAX_LIST_CARDS];
    const int count = m_pLogic->WaitsAfterDiscards(seat, waits);
    std::uint32_t anyWait = 0;
    for (int c = 0; c < count; ++c) anyWait |= waits[c];
    // If no discard leaves a ready hand, nothing is selected and BasicAI decides.
    if (!anyWait) return;

    std::uint8_t candidates[MAX_LIST_CARDS];
    int listed = 0;
    // Candidate c has to be the same tile that waits[c] was built for, so this walk goes through
    // the list by suit and then by position, repeats included.
    for (int suit = 0; suit < PLAYING_SUIT_COUNT && listed < count; ++suit) {
        const std::uint8_t* list = player.ShouCard[suit];
        for (int i = 1; i <= list[0] && listed < count; ++i) candidates[listed++] = list[i];
    }

    int wanted = 0;
    std::uint8_t best = 0;
    for (int c = 0; c < count; ++c) {
        std::uint8_t score = 0;
        // Each set bit is a tile code that would win; clearing the lowest set bit steps to the
        // next. A candidate waiting on two tiles with 3 and 1 left scores 4.
        for (std::uint32_t left = waits[c]; left; left &= left - 1) {
            const auto tile = static_cast<std::uint8_t>(__builtin_ctz(left));
            if (m_nAILevel >= 4) {
                score = static_cast<std::uint8_t>(score + LeftCount(tile));
            } else {
                // Starts from the four copies of a tile and subtracts those on the table and in
                // this seat's own melds. Tiles in the hand are not subtracted.
                score = static_cast<std::uint8_t>(score + 4 - TableCount(tile) -
                                                  FindCountOfOutCardFromStand(tile, &stands[seat]));
            }
        }
        // A strict comparison keeps the earlier candidate when two score the same.
        if (score > best) {
            best = score;
            wanted = c;
        }
    }
    const std::uint8_t tile = candidates[wanted];
    XUEZHAN_DEBUG_LOG("TingHuAI  wantedCard:%d", tile);
    Select(tile, seat, players);
    XUEZHAN_DEBUG_LOG("TingHuAI  wantedCardIndex:%d", m_nSelectedIndex);
}

// Fills m_nOutLevel with one grade per tile, in step with the hand lists, then discards from the
// highest grade. Grade 0 is a tile used in a set; 3 is a pair; 4 to 12 is a single in a partial
// sequence; 13 is a single with no partner.
void Robot::BasicAI(std::uint8_t seat, PLAYER_DATA* players, STAND_CARD* stands) {
    const PLAYER_DATA& player = players[seat];
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        const std::uint8_t* list = player.ShouCard[suit];
        if (GradeSuitByRanks(suit, list, &stands[seat])) continue;
        // A list that is not sorted within its suit is graded by the passes
        // one tile at a time.
        const int n = list[0];
        bool used[CARD_LIST_SIZE] = {};
        std::uint8_t* level = m_nOutLevel[suit];
        level[0] = static_cast<std::uint8_t>(n);
        // The passes leave tiles of finished sets untouched, so this zero is their final grade.
        for (int k = 1; k <= n && k < CARD_LIST_SIZE; ++k) level[k] = 0;
        // The order matters, since used carries over: sequences take tiles first, triples use what
        // is left, and the last two passes grade the remainder. Swapping the first two would
        // change which tiles count as spare.
        FindShunReference(list, used);
        FindSanZhangReference(list, used);
        FindDuiReference(list, used, level);
        FindXiangJinReference(list, used, level, &stands[seat]);
    }
    const std::uint8_t tile = GetOutCardSelectedContent(seat, players);
    Select(tile, seat, players);
}

namespace {

// One call of DealWithOutXiangJinLevel on a tile of the given grade.
std::uint8_t PartialGrade(std::uint8_t level, std::uint8_t count) {
    if (count > 8) return level;
    // A pair keeps grade 3 whatever the count, below any single in a partial sequence, so it is
    // held longer.
    if (level == 1 || level == 3) return 3;
    const auto grade = static_cast<std::uint8_t>(count + 4);
    // A tile with several partners keeps the lowest grade, that of its best partial. A grade of 10
    // meeting a count of 3 drops to 7; meeting a count of 8 it stays 10, since 12 is worse.
    return level == 2 || level > grade ? grade : level;
}

// The grade of a tile with no partner.
std::uint8_t LoneGrade(std::uint8_t level) { return level == 1 ? 3 : level == 2 ? 13 : level; }

}  // namespace

// The four grading passes over a list sorted within its suit, worked out on
// the counts of its nine ranks. In a sorted list the passes meet the ranks
// in rising order, and each pass takes the first tiles of a rank it has not
// used yet, so the used tiles of a rank are always its first ones:
//  - sequences from rank r: as many as the fewest unused tiles of r, r+1, r+2;
//  - triples: every three unused tiles of a rank;
//  - the unused tiles of a rank are a pair (grade 1) when two or more, else
//    a single (grade 2);
//  - a partial sequence pairs every unused tile of rank r with the first
//    unused tile of r+1 (else of r+2), always with the same count, and
//    grading a tile twice with the same count changes nothing: so a rank's
//    first unused tile (which may have been graded as a partner) and its
//    other unused tiles each take one grade.
bool Robot::GradeSuitByRanks(int suit, const std::uint8_t* list, const STAND_CARD* stand) {
    // Returning false means the list is too long, unsorted or holds a tile of another suit. No
    // grade has been written by then, so BasicAI can start the slower passes afresh.
    const int n = list[0];
    std::uint8_t* level = m_nOutLevel[suit];
    if (n == 0) {
        level[0] = 0;
        return true;
    }
    if (n > MAX_LIST_CARDS) return false;
    const int base = suit * 9;
    // Two zero ranks past the nine spare the bounds tests of r + 1 and r + 2.
    std::uint8_t count[11] = {};
    unsigned held = 0;  // bit r: the list holds rank r
    int previous = base;
    for (int k = 1; k <= n; ++k) {
        const int tile = list[k];
        if (tile < previous || tile > base + 8) return false;
        previous = tile;
        ++count[tile - base];
        held |= 1u << (tile - base);
    }
    std::uint8_t used[11] = {};
    if (n >= 3) {
        // A bit survives the shifts when ranks r, r + 1 and r + 2 are all held, so just possible
        // run starts are visited. Counts of 1, 2, 2, 1 from rank 0 give one run at rank 0, then
        // one at rank 1, and use up all six tiles.
        for (unsigned runs = held & held >> 1 & held >> 2; runs; runs &= runs - 1) {
            const int r = __builtin_ctz(runs);
            const std::uint8_t taken = FindMin(static_cast<std::uint8_t>(count[r] - used[r]),
                                               FindMin(static_cast<std::uint8_t>(count[r + 1] - used[r + 1]),
                                                       static_cast<std::uint8_t>(count[r + 2] - used[r + 2])));
            used[r] = static_cast<std::uint8_t>(used[r] + taken);
            used[r + 1] = static_cast<std::uint8_t>(used[r + 1] + taken);
            used[r + 2] = static_cast<std::uint8_t>(used[r + 2] + taken);
        }
    }
    unsigned open = 0;  // bit r: rank r has unused tiles
    std::uint8_t first[9];
    std::uint8_t rest[9];
    for (unsigned ranks = held; ranks; ranks &= ranks - 1) {
        const int r = __builtin_ctz(ranks);
        // Triples (none below three tiles, as the pass needs).
        const int unused = (count[r] - used[r]) % 3;
        used[r] = static_cast<std::uint8_t>(count[r] - unused);
        open |= unsigned{unused != 0} << r;
        // Gives 1 for two spare tiles and 2 for one. The value of a fully used rank is not read
        // later.
        first[r] = rest[r] = static_cast<std::uint8_t>(2 - (unused >= 2));
    }
    const bool exact = m_nAILevel >= 4;
    auto left = [&](int tile) { return LeftCount(static_cast<std::uint8_t>(tile)); };
    auto seen = [&](int tile) {
        return static_cast<std::uint8_t>(TableCount(static_cast<std::uint8_t>(tile)) +
                                         FindCountOfOutCardFromStand(static_cast<std::uint8_t>(tile), stand));
    };
    for (unsigned ranks = open; ranks; ranks &= ranks - 1) {
        const int r = __builtin_ctz(ranks);
        const int x = base + r;
        int partner;
        std::uint8_t c;
        // The next rank is preferred to the one after it. For rank 8 the tested bits lie past the
        // nine ranks and are zero, so it can be a partner but finds none itself.
        if (open >> (r + 1) & 1) {
            partner = r + 1;
            c = SideCount(r, x, exact, left, seen);
        } else if (open >> (r + 2) & 1) {
            partner = r + 2;
            // A gap can be filled by the middle tile alone, so the other side counts as four gone,
            // on the same scale of eight as SideCount. With two middle tiles on the table the
            // count is 6 and a single gets grade 10. This count comes from the table at all
            // levels.
            c = static_cast<std::uint8_t>(4 + TableCount(static_cast<std::uint8_t>(x + 1)));
        } else {
            first[r] = LoneGrade(first[r]);
            rest[r] = LoneGrade(rest[r]);
            continue;
        }
        first[r] = PartialGrade(first[r], c);
        rest[r] = PartialGrade(rest[r], c);
        // Ranks are visited upwards, so this grade is in place before the partner's own turn,
        // which may still lower it.
        first[partner] = PartialGrade(first[partner], c);
    }
    // Within a rank: the used tiles (graded 0), the first unused, the rest.
    level[0] = static_cast<std::uint8_t>(n);
    int r = -1;
    int at = 0;
    for (int k = 1; k <= n; ++k) {
        const int rank = list[k] - base;
        at = rank == r ? at + 1 : 0;
        r = rank;
        // With three tiles of a rank and one in a run, the grades come out as 0, first, rest.
        level[k] = at < used[r] ? 0 : at == used[r] ? first[r] : rest[r];
    }
    return true;
}

// Marks sequences tile by tile, looking for the two higher tiles further along the list. A tile
// joins one sequence at most, as used tiles are passed over.
void Robot::FindShunReference(const std::uint8_t* list, bool* used) {
    const int n = list[0];
    if (n < 3) return;
    for (int i = 1; i <= n; ++i) {
        if (used[i]) continue;
        int j = i + 1;
        while (j <= n && (used[j] || list[j] != list[i] + 1)) ++j;
        if (j > n) continue;
        int k = j + 1;
        while (k <= n && (used[k] || list[k] != list[i] + 2)) ++k;
        if (k > n) continue;
        used[i] = used[j] = used[k] = true;
    }
}

// Takes three equal tiles that no sequence has used; a fourth copy stays unused and is graded by
// the later passes.
void Robot::FindSanZhangReference(const std::uint8_t* list, bool* used) {
    const int n = list[0];
    if (n < 3) return;
    for (int i = 1; i <= n; ++i) {
        if (used[i]) continue;
        int j = i + 1;
        while (j <= n && (used[j] || list[j] != list[i])) ++j;
        if (j > n) continue;
        int k = j + 1;
        while (k <= n && (used[k] || list[k] != list[i])) ++k;
        if (k > n) continue;
        used[i] = used[j] = used[k] = true;
    }
}

// Grades pairs 1 and other spare tiles 2 but leaves them unused, so that the next pass can still
// match them with neighbours.
void Robot::FindDuiReference(const std::uint8_t* list, bool* used, std::uint8_t* level) {
    const int n = list[0];
    for (int i = 1; i <= n; ++i) {
        if (used[i]) continue;
        int last = 0;
        for (int j = i + 1; j <= n; ++j) {
            if (!used[j] && list[j] == list[i]) last = j;
        }
        if (last) {
            level[i] = 1;
            // When the loop reaches this second tile it finds no later copy; the grade 1 set here
            // keeps it from being turned into a single.
            level[last] = 1;
        } else if (level[i] != 1) {
            level[i] = 2;
        }
    }
}

void Robot::DealWithOutXiangJinLevel(std::uint8_t* level, int position, std::uint8_t count, bool pairTile) {
    if (count > 8) return;
    if (pairTile) {
        level[position] = 3;
        return;
    }
    const std::uint8_t grade = static_cast<std::uint8_t>(count + 4);
    // Grade 2 is the mark of an ungraded single, so it is replaced even though it is lower; after
    // that a new grade has to be lower to count.
    if (level[position] == 2 || level[position] > grade) level[position] = grade;
}

// Replaces the provisional grades 1 and 2 with final ones, so it must run after FindDuiReference.
// Tiles are not marked used, which lets one tile serve in several partial sequences.
void Robot::FindXiangJinReference(const std::uint8_t* list, bool* used, std::uint8_t* level, const STAND_CARD* stand) {
    const int n = list[0];
    if (n == 0) return;
    if (n == 1) {
        // A lone tile in its suit can have no partner, so the highest grade is given without
        // counting live tiles.
        level[1] = 13;
        return;
    }
    const bool exact = m_nAILevel >= 4;
    auto left = [&](int tile) { return LeftCount(static_cast<std::uint8_t>(tile)); };
    auto seen = [&](int tile) {
        return static_cast<std::uint8_t>(TableCount(static_cast<std::uint8_t>(tile)) +
                                         FindCountOfOutCardFromStand(static_cast<std::uint8_t>(tile), stand));
    };
    for (int i = 1; i <= n; ++i) {
        if (used[i]) continue;
        const int x = list[i];
        const int rank = x % 9;
        int partner = 0;
        std::uint8_t count = 0;
        if (i < n) {
            for (int j = i + 1; j <= n; ++j) {
                if (!used[j] && list[j] == x + 1) {
                    partner = j;
                    break;
                }
            }
            if (partner) {
                count = SideCount(rank, x, exact, left, seen);
            } else {
                // A gap of one rank is tried just when no direct neighbour was found.
                for (int j = i + 1; j <= n; ++j) {
                    if (!used[j] && list[j] == x + 2) {
                        partner = j;
                        break;
                    }
                }
                if (partner) count = static_cast<std::uint8_t>(4 + TableCount(static_cast<std::uint8_t>(x + 1)));
            }
        }
        if (partner) {
            DealWithOutXiangJinLevel(level, i, count, level[i] == 1 || level[i] == 3);
            DealWithOutXiangJinLevel(level, partner, count, level[partner] == 1 || level[partner] == 3);
            continue;
        }
        // A grade other than 1 or 2 means an earlier tile already took this one as its partner,
        // and it is left as it is.
        if (level[i] == 1) level[i] = 3;
        else if (level[i] == 2) level[i] = 13;
    }
}

std::uint8_t Robot::GetOutCardSelectedContent(std::uint8_t seat, PLAYER_DATA* players) {
    // The first tile of the highest grade, or the first one or nine of that
    // grade when there is one, in one pass.
    const PLAYER_DATA& player = players[seat];
    // Starting below 0 lets a hand graded 0 throughout still yield a tile; INVALID_CARD comes back
    // just for an empty hand.
    int highest = -1;
    std::uint8_t first = INVALID_CARD;
    std::uint8_t terminal = INVALID_CARD;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        for (int k = 1; k <= player.ShouCard[suit][0]; ++k) {
            const int level = m_nOutLevel[suit][k];
            if (level < highest) continue;
            const std::uint8_t tile = player.ShouCard[suit][k];
            const bool end = tile % 9 == 0 || tile % 9 == 8;
            // A higher grade drops both remembered tiles, so a one or nine of a lower grade cannot
            // win. If a five and then a nine both have grade 13, the nine is returned.
            if (level > highest) {
                highest = level;
                first = tile;
                terminal = end ? tile : INVALID_CARD;
            } else if (end && terminal == INVALID_CARD) {
                terminal = tile;
            }
        }
    }
    return terminal != INVALID_CARD ? terminal : first;
}

// ---- Live tiles.

std::uint8_t Robot::CountTable(std::uint8_t tile) {
    // Needs a decision in progress, since m_pDecision is used unchecked; TableCount makes sure of
    // that.
    live_tiles::TileRun& run = m_pDecision->table;
    if (!m_pDecision->tableRead) {
        // Every seat's discards in one run, read once for the decision.
        run.Clear();
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            const int n = m_pLogic->GetNumTableCards(seat);
            run.Append(m_pLogic->GetTableCards(seat), n < TABLE_CARD_SIZE ? n : TABLE_CARD_SIZE);
        }
        // Counting works in whole blocks, so the lanes after the last tile must be filled before
        // the first Count.
        run.Seal();
        m_pDecision->tableRead = true;
    }
    return run.Count(tile);
}

std::uint8_t Robot::CountLeft(std::uint8_t tile) {
    live_tiles::TileRun& run = m_pDecision->left;
    if (!m_pDecision->leftRead) {
        // The undrawn wall, read once for the decision.
        run.Clear();
        const int from = m_pLogic->m_nCountAllot + 1;
        // With the wall used up nothing is appended, but the run is still sealed, and the count is
        // 0.
        if (from < ALL_CARD_COUNT) run.Append(m_pLogic->GetCardBuf() + from, ALL_CARD_COUNT - from);
        run.Seal();
        m_pDecision->leftRead = true;
    }
    return run.Count(tile);
}

std::uint8_t Robot::FindCountOfOutCardFromTableReference(std::uint8_t tile) {
    std::uint8_t count = 0;
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        const std::uint8_t* cards = m_pLogic->GetTableCards(seat);
        const int n = m_pLogic->GetNumTableCards(seat);
        for (int i = 0; i < n && i < TABLE_CARD_SIZE; ++i) {
            if (cards[i] == tile) ++count;
        }
    }
    return count;
}

// Counts the copies of a tile within one seat's melds: one for a sequence covering it, three for a
// pung, four for the remaining types. A sequence is stored by its lowest tile, so one stored as 3
// covers codes 3, 4 and 5.
std::uint8_t Robot::FindCountOfOutCardFromStand(std::uint8_t tile, const STAND_CARD* stand) {
    std::uint8_t count = 0;
    for (int i = 0; i < stand->nStandCount && i < MAX_STAND; ++i) {
        const std::uint8_t meld = stand->nStandCard[i];
        switch (stand->nStandType[i]) {
        case STAND_SHUN:
            if (meld / 9 == tile / 9 && tile >= meld && tile <= meld + 2) ++count;
            break;
        case STAND_PENG:
            if (meld == tile) count = static_cast<std::uint8_t>(count + 3);
            break;
        default:
            if (meld == tile) count = static_cast<std::uint8_t>(count + 4);
            break;
        }
    }
    return count;
}

std::uint8_t Robot::FindCountOfOutCardFromLeftReference(std::uint8_t tile) {
    std::uint8_t count = 0;
    const std::uint8_t* wall = m_pLogic->GetCardBuf();
    for (int i = m_pLogic->m_nCountAllot + 1; i < ALL_CARD_COUNT; ++i) {
        if (wall[i] == tile) ++count;
    }
    return count;
}
