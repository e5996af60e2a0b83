// Winning-hand recognition, waiting lists and claim tests of CGameLogical.
//
// The per-list decompositions (SuitSearch.h) answer 0 (no decomposition), 1
// (sets only) or 2 (sets and exactly one pair); the order of attempts (pung,
// then pair, then sequence) decides which pair is reported. The win test and
// the waiting lists answer from the per-suit tables built from them
// (HandShapes.h); the literal ...Reference functions stay beside them.
#include <cstring>

#include "Classes/Logic/ClaimCount.h"
#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/ListSteps.h"
#include "Classes/Logic/HandShapes.h"
#include "Classes/Logic/SuitSearch.h"
#include "engine/base/Log.h"

using engine::DebugLog;

int CGameLogical::ListJudgeNormal32(const std::uint8_t* list, std::uint8_t* pair) {
    return suit_search::Normal32(list, pair);
}

int CGameLogical::ListJudgePengPeng(const std::uint8_t* list, std::uint8_t* pair) {
    return suit_search::PengPeng(list, pair);
}

int CGameLogical::ListJudgeDui(const std::uint8_t* list) { return suit_search::Dui(list); }

// Every list must break into sets, with one pair in the whole hand. The five answers are added:
// 1+1+2+1+1 = 6 means exactly one list held the pair, 5 means no pair and 7 means two, so neither
// of those wins. m_nPairCard holds INVALID_CARD whenever the answer is 0.
int CGameLogical::Judge32(std::uint8_t seat) {
    m_nPairCard[seat] = INVALID_CARD;
    const PLAYER_DATA& player = m_PlayerData[seat];
    int sum = 0;
    std::uint8_t firstPair = INVALID_CARD;
    for (int suit = 0; suit < SUIT_LIST_COUNT; ++suit) {
        std::uint8_t pair = INVALID_CARD;
        int result = suit < PLAYING_SUIT_COUNT ? ListJudgeNormal32(player.ShouCard[suit], &pair)
                                               : ListJudgePengPeng(player.ShouCard[suit], &pair);
        if (result == 0) return 0;
        if (result == 2 && firstPair == INVALID_CARD) firstPair = pair;
        sum += result;
    }
    if (sum != 6) {
        m_nPairCard[seat] = INVALID_CARD;
        return 0;
    }
    m_nPairCard[seat] = firstPair;
    return 1;
}

namespace {

// hand_shapes::ReadMelds kept out of the win test's own code, which it would
// crowd with values that a hand without melds never needs.
[[gnu::noinline]] bool ReadMeldsApart(const STAND_CARD& stand, hand_shapes::Melds* melds) {
    return hand_shapes::ReadMelds(stand, melds);
}

}  // namespace

int CGameLogical::JudgeHu(std::uint8_t seat) {
    const PLAYER_DATA& player = m_PlayerData[seat];
    hand_shapes::Melds melds;
    // An invalid meld tile is logged by the literal way.
    if (m_StandCard[seat].nStandCount != 0 && !ReadMeldsApart(m_StandCard[seat], &melds)) return JudgeHuReference(seat);
    if (hand_shapes::HuaZhu(player, melds.suits, m_bDingQue != 0, m_DingQue[seat].nQueType)) return 0;
    const int n[PLAYING_SUIT_COUNT] = {player.ShouCard[0][0], player.ShouCard[1][0], player.ShouCard[2][0]};
    if ((player.ShouCard[3][0] | player.ShouCard[4][0]) != 0) return RecordWinReference(seat);
    if (!KeepShapes(seat)) return RecordWinReference(seat);
    const hand_shapes::Win win = hand_shapes::ClassifyShapes(m_Memo[seat].shapes.shape, n, melds);
    m_nGenCount[seat] = static_cast<std::uint8_t>(win.roots);
    m_nPairCard[seat] = win.pair;
    if (win.kind == KIND_NONE) return 0;
    hand_shapes::Context context;
    context.early = hand_shapes::EarlyWin(*this, seat);
    hand_shapes::FillRecord(m_HuCurt[seat], win, context, melds.kongs);
    return 1;
}

namespace {

std::uint64_t Word(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// Sixteen bytes as a vector of the compiler's (in one register where there is one).
typedef std::uint8_t Lanes __attribute__((vector_size(16)));

Lanes Vector(const std::uint8_t* bytes) {
    Lanes lanes;
    std::memcpy(&lanes, bytes, 16);
    return lanes;
}

// Whether the 45 bytes of three suit lists equal the memo's copy: three
// 16-byte compares, the last overlapping the one before.
bool SameLists(const std::uint8_t* lists, const std::uint8_t* kept) {
    const Lanes differ = (Vector(lists) ^ Vector(kept)) | (Vector(lists + 16) ^ Vector(kept + 16)) |
                         (Vector(lists + 29) ^ Vector(kept + 29));
    std::uint64_t halves[2];
    std::memcpy(halves, &differ, 16);
    return (halves[0] | halves[1]) == 0;
}

}  // namespace

// SameLists has the offsets 16 and 29 written in; they cover bytes 0 to 44 exactly, so another
// list size must stop the build.
static_assert(PLAYING_SUIT_COUNT * CARD_LIST_SIZE == 45, "three suit lists of 15 bytes");

// In line in the win test and the other readers: its three suits unrolled,
// no call between the hand's counts and its shapes.
[[gnu::always_inline]] inline bool CGameLogical::KeepShapesAfresh(std::uint8_t seat) const {
    SeatMemo::Shapes& memo = m_Memo[seat].shapes;
    // The valid bits kept in a register and stored once.
    unsigned valid = memo.valid;
    bool read = true;
#pragma GCC unroll 3
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        const std::uint8_t* list = m_PlayerData[seat].ShouCard[suit];
        std::uint8_t* kept = memo.lists + suit * CARD_LIST_SIZE;
        if ((valid >> suit & 1) && Word(list) == Word(kept) &&
            Word(list + CARD_LIST_SIZE - 8) == Word(kept + CARD_LIST_SIZE - 8))
            continue;
        std::uint32_t key;
        suit_shapes::Shape shape;
        if (!suit_shapes::ShapeOfList(list, suit, &key, &shape)) {
            valid &= ~(1u << suit);
            read = false;
            break;
        }
        std::memcpy(kept, list, CARD_LIST_SIZE);
        memo.key[suit] = key;
        memo.shape[suit] = shape.bits;
        valid |= 1u << suit;
    }
    memo.valid = static_cast<std::uint8_t>(valid);
    return read;
}

inline bool CGameLogical::KeepShapes(std::uint8_t seat) const {
    const SeatMemo::Shapes& memo = m_Memo[seat].shapes;
    const auto* lists = reinterpret_cast<const std::uint8_t*>(m_PlayerData[seat].ShouCard);
    if (memo.valid == 7 && SameLists(lists, memo.lists)) [[likely]]
        return true;
    return KeepShapesAfresh(seat);
}

bool CGameLogical::ReadSuits(std::uint8_t seat, hand_shapes::Hand* hand) const {
    if (!KeepShapes(seat)) return false;
    const SeatMemo::Shapes& memo = m_Memo[seat].shapes;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        hand->key[suit] = memo.key[suit];
        hand->shape[suit] = {memo.shape[suit]};
        hand->n[suit] = memo.lists[suit * CARD_LIST_SIZE];
    }
    return true;
}

bool CGameLogical::ReadSeatHand(std::uint8_t seat, hand_shapes::Hand* hand) const {
    const PLAYER_DATA& player = m_PlayerData[seat];
    if (player.ShouCard[3][0] != 0 || player.ShouCard[4][0] != 0) return false;
    if (!ReadSuits(seat, hand)) return false;
    return hand_shapes::ReadMelds(m_StandCard[seat], &hand->melds);
}

int CGameLogical::JudgeHuReference(std::uint8_t seat) {
    if (JudgeHuaZhu(seat)) return 0;
    return RecordWinReference(seat);
}

int CGameLogical::RecordWinReference(std::uint8_t seat) {
    const HandKind kind = JudgeHuType(seat);
    if (kind == KIND_NONE) return 0;

    HU_CURT& record = m_HuCurt[seat];
    record.nMethod[0] = KindMethod(kind);
    record.nMethodCount = 1;

    if (const std::uint8_t early = hand_shapes::EarlyWin(*this, seat)) AppendHuMethod(seat, early);

    for (int root = 0; root < m_nGenCount[seat]; ++root) AppendHuMethod(seat, METHOD_GEN);

    const STAND_CARD& stand = m_StandCard[seat];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        if (stand.nStandType[i] != STAND_PENG) AppendHuMethod(seat, METHOD_GANG);
    }
    return 1;
}

int CGameLogical::HeldCount(std::uint8_t seat, std::uint8_t tile) const {
    const std::uint8_t suit = tile / 9;
    int held = suit < SUIT_LIST_COUNT ? list_steps::Find(m_PlayerData[seat & 3].ShouCard[suit], tile) : 0;
    const STAND_CARD& stand = m_StandCard[seat & 3];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        if (stand.nStandCard[i] == tile) held += stand.nStandType[i] == STAND_PENG ? 3 : 4;
    }
    return held;
}

bool CGameLogical::BuildWaits(std::uint8_t seat, bool withFan) {
    hand_shapes::Hand hand;
    if (!ReadSeatHand(seat, &hand)) return false;
    // The early win only counts where the fan is asked.
    hand_shapes::Context context;
    context.missingRule = m_bDingQue != 0;
    context.missing = m_DingQue[seat].nQueType;
    context.minFan = m_nMinFan;
    if (withFan && m_nMinFan > 1) context.early = hand_shapes::EarlyWin(*this, seat);
    const std::uint32_t found =
        hand_shapes::Waits(hand, context, withFan, [&](std::uint8_t tile) { return HeldCount(seat, tile); });
    std::uint8_t* waits = m_HuList[seat];
    if (!withFan) std::memset(waits, 0, HU_LIST_SIZE);
    int count = 0;
    for (std::uint32_t left = found; left; left &= left - 1)
        waits[1 + count++] = static_cast<std::uint8_t>(__builtin_ctz(left));
    waits[0] = static_cast<std::uint8_t>(count);
    // Every tile tried leaves the seat's win record clear (ClearHuCurt, in line).
    HU_CURT& record = m_HuCurt[seat];
    std::memset(&record, 0, sizeof record);
    record.nHuCard = INVALID_CARD;
    record.nReserved = INVALID_CARD;
    return true;
}

void CGameLogical::InitHuList(std::uint8_t seat) {
    if (!BuildWaits(seat, true)) InitHuListReference(seat);
}

bool CGameLogical::WaitsMemoHolds(std::uint8_t seat) const {
    const SeatMemo::Waits& memo = m_Memo[seat].waits;
    if (!memo.valid || memo.missingRule != m_bDingQue || memo.missing != m_DingQue[seat].nQueType) return false;
    const PLAYER_DATA& player = m_PlayerData[seat];
    for (int suit = 0; suit < SUIT_LIST_COUNT; ++suit) {
        const std::uint8_t* list = player.ShouCard[suit];
        const std::uint8_t* kept = memo.lists[suit];
        const int n = list[0];
        if (n >= CARD_LIST_SIZE || n != kept[0]) return false;
        // Entries 1 to 8 and 7 to 14 as words, the bytes past the count masked.
        const std::uint64_t first = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
        const std::uint64_t second =
            n <= 6 ? 0 : (n >= 14 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (n - 6))) - 1);
        if ((((Word(list + 1) ^ Word(kept + 1)) & first) | ((Word(list + 7) ^ Word(kept + 7)) & second)) != 0)
            return false;
    }
    const STAND_CARD& stand = m_StandCard[seat];
    if (stand.nStandCount != memo.stand.nStandCount || stand.nStandCount > MAX_STAND) return false;
    for (int i = 0; i < stand.nStandCount; ++i) {
        if (stand.nStandType[i] != memo.stand.nStandType[i] || stand.nStandCard[i] != memo.stand.nStandCard[i])
            return false;
    }
    return true;
}

void CGameLogical::KeepWaitsMemo(std::uint8_t seat) {
    SeatMemo::Waits& memo = m_Memo[seat].waits;
    std::memcpy(memo.lists, m_PlayerData[seat].ShouCard, sizeof memo.lists);
    memo.stand = m_StandCard[seat];
    memo.missingRule = m_bDingQue;
    memo.missing = m_DingQue[seat].nQueType;
    std::memcpy(memo.waits, m_HuList[seat], HU_LIST_SIZE);
    memo.valid = true;
}

void CGameLogical::SetHuList(std::uint8_t seat) {
    // The list depends on the hand and the missing suit only, so an
    // unchanged hand keeps the list of its last SetHuList.
    if (WaitsMemoHolds(seat)) {
        std::memcpy(m_HuList[seat], m_Memo[seat].waits.waits, HU_LIST_SIZE);
        ClearHuCurt(seat);
        return;
    }
    if (BuildWaits(seat, false)) {
        KeepWaitsMemo(seat);
        return;
    }
    m_Memo[seat].waits.valid = false;
    SetHuListReference(seat);
}

int CGameLogical::WaitsAfterDiscards(std::uint8_t seat, std::uint32_t waits[MAX_LIST_CARDS]) const {
    const PLAYER_DATA& player = m_PlayerData[seat];
    hand_shapes::Hand hand;
    if (!ReadSeatHand(seat, &hand)) {
        // The literal way, on a copy: each tile out, the list rebuilt, the tile back.
        CGameLogical copy = *this;
        copy.SetHost(nullptr);
        PLAYER_DATA& own = copy.m_PlayerData[seat];
        int count = 0;
        for (int suit = 0; suit < PLAYING_SUIT_COUNT && count < MAX_LIST_CARDS; ++suit) {
            std::uint8_t* list = own.ShouCard[suit];
            for (int i = 1; i <= list[0] && count < MAX_LIST_CARDS; ++i) {
                const std::uint8_t tile = list[i];
                list_steps::Delete(list, tile);
                copy.InitHuListReference(seat);
                list_steps::Insert(list, tile);
                std::uint32_t bits = 0;
                const std::uint8_t* found = copy.m_HuList[seat];
                for (int w = 1; w <= found[0] && w < HU_LIST_SIZE; ++w) bits |= 1u << found[w];
                waits[count++] = bits;
            }
        }
        return count;
    }
    const hand_shapes::Context context = hand_shapes::ContextOf(*this, seat);
    auto eachTile = [&](auto waitsOf) {
        int count = 0;
        for (int suit = 0; suit < PLAYING_SUIT_COUNT && count < MAX_LIST_CARDS; ++suit) {
            const std::uint8_t* list = player.ShouCard[suit];
            for (int i = 1; i <= list[0] && count < MAX_LIST_CARDS; ++i) waits[count++] = waitsOf(suit, list[i]);
        }
        return count;
    };
    // No discard leaves fewer than three suits, or none of the missing suit:
    // nothing waits (DiscardFilter::MayWait is false for every tile).
    if (!hand_shapes::AnyDiscardLeavesTwoSuits(hand, context))
        return eachTile([](int, std::uint8_t) { return std::uint32_t{0}; });
    // Copies of each tile held: concealed, and in melds as HeldCount counts
    // them; the concealed ranks held an odd number of times; the codes held
    // four times or more.
    std::uint8_t held[CARD_KINDS] = {};
    unsigned oddRanks[PLAYING_SUIT_COUNT] = {};
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        for (int i = 1; i <= player.ShouCard[suit][0]; ++i) {
            ++held[player.ShouCard[suit][i]];
            oddRanks[suit] ^= 1u << (player.ShouCard[suit][i] % 9);
        }
    }
    const STAND_CARD& stand = m_StandCard[seat];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i)
        held[stand.nStandCard[i]] = static_cast<std::uint8_t>(held[stand.nStandCard[i]] + (stand.nStandType[i] == STAND_PENG ? 3 : 4));
    std::uint32_t four = 0;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        for (int i = 1; i <= player.ShouCard[suit][0]; ++i) {
            const std::uint8_t tile = player.ShouCard[suit][i];
            four |= static_cast<std::uint32_t>(held[tile] >= 4) << tile;
        }
    }
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i)
        four |= static_cast<std::uint32_t>(held[stand.nStandCard[i]] >= 4) << stand.nStandCard[i];

    std::uint8_t previous = INVALID_CARD;
    std::uint32_t previousWaits = 0;
    hand_shapes::DiscardWaits after(hand, context, held, four, oddRanks);
    // Two copies of one tile leave the same hand.
    if (context.minFan <= 1) {
        return eachTile([&](int suit, std::uint8_t tile) {
            if (tile != previous) {
                previous = tile;
                previousWaits = after.Without(suit, tile % 9);
            }
            return previousWaits;
        });
    }
    // A fan minimum above one: of those, the waits whose wins are worth it.
    return eachTile([&](int suit, std::uint8_t tile) {
        if (tile != previous) {
            previous = tile;
            previousWaits = after.Without(suit, tile % 9);
            if (previousWaits != 0) {
                hand_shapes::Hand without = hand;
                hand_shapes::Change(&without, suit, tile % 9, -1);
                previousWaits = hand_shapes::WorthTheMinimum(without, context, previousWaits);
            }
        }
        return previousWaits;
    });
}

void CGameLogical::InitHuListReference(std::uint8_t seat) {
    std::uint8_t* waits = m_HuList[seat];
    int found = 0;
    for (int tile = 0; tile <= MAX_CARD_CODE; ++tile) {
        const std::uint8_t card = static_cast<std::uint8_t>(tile);
        const std::uint8_t suit = GetCardType(card);
        if (suit == INVALID_CARD) {
            DebugLog("牌类型错误，发生在 InitHuList");
            break;
        }
        // A tile the seat holds all four of cannot come: it is no wait.
        if (HeldCount(seat, card) >= 4) continue;
        std::uint8_t* list = m_PlayerData[seat].ShouCard[suit];
        list_steps::Insert(list, card);
        if (JudgeHuReference(seat) && JudgeFan(seat) >= m_nMinFan) waits[1 + found++] = card;
        ClearHuCurt(seat);
        list_steps::Delete(list, card);
    }
    waits[0] = static_cast<std::uint8_t>(found);
}

void CGameLogical::SetHuListReference(std::uint8_t seat) {
    std::uint8_t* waits = m_HuList[seat];
    std::memset(waits, 0, HU_LIST_SIZE);
    int found = 0;
    for (int tile = 0; tile <= MAX_CARD_CODE; ++tile) {
        const std::uint8_t card = static_cast<std::uint8_t>(tile);
        const std::uint8_t suit = GetCardType(card);
        if (suit == INVALID_CARD) {
            DebugLog("card error in SetHulist");
            return;
        }
        if (HeldCount(seat, card) >= 4) continue;
        std::uint8_t* list = m_PlayerData[seat].ShouCard[suit];
        list_steps::Insert(list, card);
        if (JudgeHuReference(seat)) waits[1 + found++] = card;
        ClearHuCurt(seat);
        list_steps::Delete(list, card);
    }
    waits[0] = static_cast<std::uint8_t>(found);
}

// Reads whichever list was built last, by InitHuList or SetHuList. The count is capped at 29 so
// that a larger one cannot lead past the array.
int CGameLogical::IsInHuList(std::uint8_t seat, std::uint8_t tile) const {
    const std::uint8_t* waits = m_HuList[seat & 3];
    const int count = waits[0] < HU_LIST_SIZE ? waits[0] : HU_LIST_SIZE - 1;
    for (int i = 1; i <= count; ++i) {
        if (waits[i] == tile) return 1;
    }
    return 0;
}

int CGameLogical::FindPeng(std::uint8_t seat) {
    const std::uint8_t tile = m_OutCard.nCard;
    const std::uint8_t suit = GetCardType(tile);
    if (suit == INVALID_CARD) {
        DebugLog("错误的牌类型，发生在FindPeng");
        return 0;
    }
    return claim_count::Pung(claim_count::Claimable(*this, seat, tile, suit)) ? 1 : 0;
}

int CGameLogical::FindMingGangCome(std::uint8_t seat) {
    const std::uint8_t tile = m_OutCard.nCard;
    const std::uint8_t suit = GetCardType(tile);
    if (suit == INVALID_CARD) {
        DebugLog("错误的牌类型，发生在FindMingGangCome");
        return 0;
    }
    return claim_count::Kong(claim_count::Claimable(*this, seat, tile, suit)) ? 1 : 0;
}

// Looks for four equal tiles in one suit list, leaving out the missing suit. nMoCard is not looked
// at, so a fourth copy still held apart is not seen here.
int CGameLogical::FindAnGang(std::uint8_t seat) {
    const PLAYER_DATA& player = m_PlayerData[seat];
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        if (m_bDingQue && m_DingQue[seat].nQueType == suit) continue;
        const std::uint8_t* list = player.ShouCard[suit];
        const int n = list[0];
        if (n > MAX_LIST_CARDS) {
            for (int i = 1; i + 3 <= n; ++i) {
                if (list[i] == list[i + 3]) return 1;
            }
            continue;
        }
        if (n < 4) continue;
        // Four copies in a sorted list are an entry equal to the one three
        // on: entries 1 to 8 against 4 to 11, then 4 to 11 against 7 to 14,
        // as word compares, a zero byte of the difference marking a match.
        constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
        // Per byte, the low seven bits plus 0x7f reach the top bit unless they are all zero, and
        // cannot carry into the next byte (0x7f + 0x7f = 0xfe). So byte 0x00 becomes 0x80 and 0x05
        // becomes 0x00.
        auto zeroBytes = [&](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
        std::uint64_t a, b, c;
        std::memcpy(&a, list + 1, 8);
        std::memcpy(&b, list + 4, 8);
        std::memcpy(&c, list + 7, 8);
        const int starts = n - 3;  // entries 1 to n - 3 start a run of four
        const std::uint64_t first = starts >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * starts)) - 1;
        // With n = 12 there are 9 starts: first takes 1 to 8 and second 8 * 6 = 48 bits, starts 4
        // to 9. The overlap is harmless.
        const std::uint64_t second =
            starts <= 8 ? 0 : (starts >= 11 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (starts - 3))) - 1);
        if ((zeroBytes(a ^ b) & first) | (zeroBytes(b ^ c) & second)) return 1;
    }
    return 0;
}

int CGameLogical::FindWanGang(std::uint8_t seat) {
    const STAND_CARD& stand = m_StandCard[seat];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        if (stand.nStandType[i] != STAND_PENG) continue;
        const std::uint8_t tile = stand.nTakeCard[i];
        const std::uint8_t suit = GetCardType(tile);
        if (suit == INVALID_CARD) {
            DebugLog("错误的牌类型，发生在FindMingGangCome");
            return 0;
        }
        if (list_steps::Find(m_PlayerData[seat].ShouCard[suit], tile) > 0) return 1;
    }
    return 0;
}

int CGameLogical::IsShunInStandCards(std::uint8_t seat) const {
    const STAND_CARD& stand = m_StandCard[seat & 3];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        if (stand.nStandType[i] == STAND_SHUN) return 1;
    }
    return 0;
}
