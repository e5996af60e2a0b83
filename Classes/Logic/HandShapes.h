// A seat's hand read as suit shapes (SuitShapes.h), and the win test, the
// kind of hand, its fan and the waiting tiles answered from them. Internal to
// the rules engine: JudgeHu, the waiting lists, the ready test and the
// robots' waiting lists go through here, and fall back to the literal
// functions for records the tables do not describe.
//
// Every answer here is the one the literal functions give (JudgeHuaZhu,
// JudgeHuType, JudgeHu with JudgeFan, InitHuList and SetHuList); the tests
// hold them against each other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/LogicTypes.h"
#include "Classes/Logic/SuitShapes.h"

namespace hand_shapes {

// The melds as the win test reads them: the first nStandCount (at most five).
struct Melds {
    int count = 0;            // nStandCount as recorded
    unsigned suits = 0;       // a bit per suit of the melds read
    bool oneSuit = true;      // every meld read is of the first meld's suit
    std::uint8_t firstSuit = 255;
    bool shun = false;        // a sequence meld
    bool terminals = true;    // sequences from rank 1 or 7, the others of rank 1 or 9
    bool all258 = true;       // every meld tile of rank 2, 5 or 8
    int kongs = 0;            // melds that are not pungs
};

// False when a meld read holds an invalid tile (the literal functions log it).
inline bool ReadMelds(const STAND_CARD& stand, Melds* melds) {
    melds->count = stand.nStandCount;
    const int read = stand.nStandCount < MAX_STAND ? stand.nStandCount : MAX_STAND;
    for (int i = 0; i < read; ++i) {
        const std::uint8_t tile = stand.nStandCard[i];
        if (tile > MAX_CARD_CODE) return false;
        const std::uint8_t suit = static_cast<std::uint8_t>(tile / 9);
        const int rank = tile % 9;
        if (i == 0) melds->firstSuit = suit;
        melds->oneSuit = melds->oneSuit && suit == melds->firstSuit;
        melds->suits |= 1u << suit;
        const bool sequence = stand.nStandType[i] == STAND_SHUN;
        melds->shun = melds->shun || sequence;
        melds->terminals = melds->terminals && (sequence ? rank == 0 || rank == 6 : rank == 0 || rank == 8);
        melds->all258 = melds->all258 && (rank == 1 || rank == 4 || rank == 7);
        if (stand.nStandType[i] != STAND_PENG) ++melds->kongs;
    }
    return true;
}

// The concealed suits as keys and shapes, with the melds.
struct Hand {
    std::uint32_t key[PLAYING_SUIT_COUNT];
    suit_shapes::Shape shape[PLAYING_SUIT_COUNT];
    int n[PLAYING_SUIT_COUNT];
    Melds melds;
};

// The shape of a suit with one tile more or less; false when that leaves the tables.
inline bool Change(Hand* hand, int suit, int rank, int delta) {
    const std::uint32_t key = delta > 0 ? hand->key[suit] + suit_shapes::kRankKey[rank]
                                        : hand->key[suit] - suit_shapes::kRankKey[rank];
    const int index = suit_shapes::Index(key, hand->n[suit] + delta);
    if (index < 0) return false;
    hand->key[suit] = key;
    hand->n[suit] += delta;
    hand->shape[suit] = suit_shapes::ShapeAt(index);
    return true;
}

// What the seat's rules and moment add to a win.
struct Context {
    bool missingRule = false;     // the missing-suit rule is on
    std::uint8_t missing = 255;   // the seat's declared missing suit
    std::uint8_t early = 0;       // METHOD_TIAN_HU, METHOD_DI_HU or 0
    std::uint8_t minFan = 1;
};

// The early win (METHOD_TIAN_HU, METHOD_DI_HU or 0) a win the seat makes now
// is. The earthly win by draw count is for seats other than the dealer: the
// dealer's early win is the heavenly one, and a dealer's self-drawn win on
// its second turn must not gain 6 fan.
inline std::uint8_t EarlyWin(const CGameLogical& logic, std::uint8_t seat) {
    if (logic.m_bFirstTurn) return seat == logic.m_nBanker ? METHOD_TIAN_HU : METHOD_DI_HU;
    if (logic.m_nMoCount[seat] <= 1 && seat == logic.m_nCurrentChair && seat != logic.m_nBanker) return METHOD_DI_HU;
    return 0;
}

// The context of a win the seat makes now, as JudgeHu reads it.
inline Context ContextOf(const CGameLogical& logic, std::uint8_t seat) {
    Context context;
    context.missingRule = logic.m_bDingQue != 0;
    context.missing = logic.GetDingQue()[seat].nQueType;
    context.early = EarlyWin(logic, seat);
    context.minFan = logic.m_nMinFan;
    return context;
}

// JudgeHuaZhu of the seat's records, its melds' suits read: tiles of three
// suits, or a concealed tile of the declared missing suit.
inline bool HuaZhu(const PLAYER_DATA& player, unsigned meldSuits, bool missingRule, std::uint8_t missing) {
    const unsigned used = meldSuits | static_cast<unsigned>(player.ShouCard[0][0] != 0) |
                          static_cast<unsigned>(player.ShouCard[1][0] != 0) << 1 |
                          static_cast<unsigned>(player.ShouCard[2][0] != 0) << 2;
    if (used == 7u) return true;
    return missingRule && missing < SUIT_LIST_COUNT && player.ShouCard[missing][0] != 0;
}

struct Win {
    HandKind kind = KIND_NONE;     // JudgeHuType
    int roots = 0;                 // the root count it leaves
    std::uint8_t pair = INVALID_CARD;  // the pair Judge32 leaves
};

// The kind of a winning hand by what it is (JudgeHuType's rule that picks
// it), looked up rather than told by a run of branches that random hands
// take every which way. A case is a bit per property of the hand.
enum KindCaseBit : unsigned {
    kSevenPairs = 1,
    kRooted = 2,
    kOneSuit = 4,
    kTerminals = 8,
    kAllPungs = 16,
    kTwoFiveEight = 32,
};
constexpr int kKindCases = 64;
constexpr unsigned KindCase(bool sevenPairs, bool rooted, bool oneSuit, bool terminals, bool allPungs,
                            bool twoFiveEight) {
    return sevenPairs * kSevenPairs | rooted * kRooted | oneSuit * kOneSuit | terminals * kTerminals |
           allPungs * kAllPungs | twoFiveEight * kTwoFiveEight;
}
constexpr HandKind PickKind(unsigned c) {
    const bool sevenPairs = c & kSevenPairs, rooted = c & kRooted, oneSuit = c & kOneSuit;
    const bool terminals = c & kTerminals, allPungs = c & kAllPungs, twoFiveEight = c & kTwoFiveEight;
    if (sevenPairs) return rooted ? (oneSuit ? KIND_QING_LONG_QI_DUI : KIND_LONG_QI_DUI)
                                  : (oneSuit ? KIND_QING_QI_DUI : KIND_QI_DUI);
    if (terminals && oneSuit) return KIND_QING_YAO_JIU;
    if (twoFiveEight && allPungs) return KIND_JIANG_PENG;
    if (!twoFiveEight && allPungs && oneSuit) return KIND_QING_PENG;
    if (terminals) return KIND_YAO_JIU;
    if (oneSuit) return KIND_QING_YI_SE;
    if (allPungs) return KIND_PENG_PENG_HU;
    return KIND_PING_HU;
}
constexpr std::array<HandKind, kKindCases> MakeWinKinds() {
    std::array<HandKind, kKindCases> kinds{};
    for (unsigned c = 0; c < kKindCases; ++c) kinds[c] = PickKind(c);
    return kinds;
}
inline constexpr std::array<HandKind, kKindCases> kWinKind = MakeWinKinds();

// JudgeHuType on the shapes (JudgeGen, Judge32, JudgeQiQiaoDui, JudgeQingYiSe,
// JudgeYaoJiuHu, JudgePengPengHu, Judge258 and the rule that picks the kind),
// of each suit's shape bits, its tile count `n` and the melds: the fields of
// the three shapes' sum answer for the hand.
inline Win ClassifyShapes(const std::uint64_t* shape, const int* n, const Melds& melds) {
    using namespace suit_shapes;
    Win win;
    const std::uint64_t s0 = shape[0], s1 = shape[1];
    const std::uint64_t sum = s0 + s1 + shape[2];
    win.roots = RootsSum(sum);
    const bool standard = NormalSum(sum) == 4;
    const bool sevenPairs = (melds.count == 0) & (NotDuiSum(sum) == 0);
    if (!(standard | sevenPairs)) return win;
    // The first suit with the pair (standard answer 2), 0, 1 or 2, without a branch.
    const int withPair = static_cast<int>(NormalSum(s0) != 2) * (2 - static_cast<int>(NormalSum(s1) == 2));
    const std::uint8_t pair = static_cast<std::uint8_t>(withPair * 9 + PairRank(Shape{shape[withPair]}));
    win.pair = standard ? pair : win.pair;

    bool oneSuit;
    if (melds.count == 0) {
        oneSuit = HeldSum(sum) <= 1;
    } else {
        oneSuit = melds.oneSuit;
        for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
            if (suit != melds.firstSuit && n[suit] != 0) oneSuit = false;
        }
    }
    const bool terminals = melds.terminals & (NotTerminalsSum(sum) == 0);
    const bool allPungs = !melds.shun & (PengPengSum(sum) == 4);
    const bool twoFiveEight = !melds.shun & melds.all258 & (Not258Sum(sum) == 0);
    const bool rooted = win.roots != 0;
    win.kind = kWinKind[KindCase(sevenPairs, rooted, oneSuit, terminals, allPungs, twoFiveEight)];
    // The four of a kind that makes the dragon is not paid again as a root.
    win.roots -= sevenPairs & rooted;
    return win;
}

// ClassifyShapes of a hand read from the tables.
inline Win Classify(const Hand& hand) {
    const std::uint64_t shape[PLAYING_SUIT_COUNT] = {hand.shape[0].bits, hand.shape[1].bits, hand.shape[2].bits};
    return ClassifyShapes(shape, hand.n, hand.melds);
}

// The win record JudgeHu writes for a win of that kind.
inline void FillRecord(HU_CURT& record, const Win& win, const Context& context, int kongs) {
    // Counted in a register and stored once: a count kept in the record
    // would be read back after every byte written beside it.
    int count = 0;
    record.nMethod[count++] = KindMethod(win.kind);
    if (context.early != 0) record.nMethod[count++] = context.early;
    for (int root = 0; root < win.roots && count < MAX_HU_METHOD; ++root) record.nMethod[count++] = METHOD_GEN;
    for (int kong = 0; kong < kongs && count < MAX_HU_METHOD; ++kong) record.nMethod[count++] = METHOD_GANG;
    record.nMethodCount = static_cast<std::uint8_t>(count);
}

// The fan of the win JudgeHu records for a winning hand: JudgeFan of
// FillRecord's record (its ten slots hold the kind, the early win and as many
// roots and kongs as fit), counted without writing it.
inline int WinFan(const Win& win, const Context& context, int kongs) {
    const int early = context.early != 0 ? 1 : 0;
    int ones = win.roots + kongs;
    if (ones > MAX_HU_METHOD - 1 - early) ones = MAX_HU_METHOD - 1 - early;
    const int fan = MethodFan(KindMethod(win.kind)) + 6 * early + ones;
    return fan > MAX_FAN ? MAX_FAN : fan;
}

// The tiles (a bit per code) that complete the hand as JudgeHu sees it, with
// a fan of at least the minimum when `withFan`; `held(tile)` is HeldCount of
// the hand (a tile held four times is no wait). When `bestFan` is given it
// receives the highest fan among the waits.
// A hand grown by a tile already known (`known`, with the fan `knownFan` it
// gives) is not classified again: the ready test tries every discard from a
// 14-tile hand, and the discarded tile coming back is that hand each time.
template <typename Held>
std::uint32_t Waits(const Hand& hand, const Context& context, bool withFan, Held held, int* bestFan = nullptr,
                    int known = -1, int knownFan = 0) {
    using namespace suit_shapes;
    std::uint32_t waits = 0;
    // A standard hand takes its tile in one suit, so every other suit is in
    // sets already: with two suits out of sets no standard hand waits. Seven
    // pairs take theirs in a suit of an odd count, every other suit in pairs:
    // with two suits not in pairs (or a meld) seven pairs do not wait.
    const int outOfSets = (Normal(hand.shape[0]) == 0) + (Normal(hand.shape[1]) == 0) + (Normal(hand.shape[2]) == 0);
    const int outOfPairs = !Dui(hand.shape[0]) + !Dui(hand.shape[1]) + !Dui(hand.shape[2]);
    if (outOfSets >= 2 && (outOfPairs >= 2 || hand.melds.count != 0)) return 0;
    unsigned used = hand.melds.suits;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        if (hand.n[suit] != 0) used |= 1u << suit;
    }
    // Every kind of win is worth at least one fan, so a minimum of one asks
    // nothing of the kind.
    const bool needFan = (withFan && context.minFan > 1) || bestFan;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        // A tile of this suit would make the hand hua zhu.
        if ((used | 1u << suit) == 7u) continue;
        if (context.missingRule && context.missing < PLAYING_SUIT_COUNT &&
            (context.missing == suit || hand.n[context.missing] != 0))
            continue;
        const int a = suit == 2 ? 0 : suit + 1;
        const int b = suit == 0 ? 2 : suit - 1;
        unsigned ranks = 0;
        // A standard hand: this suit completes into sets with or without the
        // pair, the other two already are sets, and exactly one pair in all.
        const int ra = Normal(hand.shape[a]);
        const int rb = Normal(hand.shape[b]);
        const int grown = (hand.n[suit] + 1) % 3;
        const int after = grown == 0 ? 1 : grown == 2 ? 2 : 0;
        if (ra && rb && after && ra + rb + after == 4) ranks |= Completions(hand.shape[suit]);
        // Seven pairs: no melds, the other suits in pairs, one odd count here.
        if (hand.melds.count == 0 && hand.n[suit] % 2 == 1 && Dui(hand.shape[a]) && Dui(hand.shape[b])) {
            unsigned odd = 0;
            for (int rank = 0; rank < kRanks; ++rank) {
                if (RankCount(hand.key[suit], rank) % 2 == 1) odd |= 1u << rank;
            }
            if ((odd & (odd - 1)) == 0) ranks |= odd;
        }
        for (; ranks; ranks &= ranks - 1) {
            const int rank = __builtin_ctz(ranks);
            const std::uint8_t tile = static_cast<std::uint8_t>(suit * 9 + rank);
            if (held(tile) >= 4) continue;
            if (needFan) {
                int fan = knownFan;
                if (tile != known) {
                    Hand grownHand = hand;
                    if (!Change(&grownHand, suit, rank, +1)) continue;
                    fan = WinFan(Classify(grownHand), context, hand.melds.kongs);
                }
                if (withFan && fan < context.minFan) continue;
                if (bestFan && fan > *bestFan) *bestFan = fan;
            }
            waits |= 1u << tile;
        }
    }
    return waits;
}

// The bits set in x, in a few instructions on any processor (the compiler's
// builtin is a library call where the processor's instruction is not assumed).
constexpr int CountBits(unsigned x) {
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    return static_cast<int>((((x + (x >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}
static_assert(CountBits(0) == 0 && CountBits(0x1ffu) == 9 && CountBits(0x80000001u) == 2);

// Which discards from a hand can leave it waiting at all, told without a
// look at the tables. A standard hand takes its tile in one suit, every other
// suit already in sets, and the suits a discard leaves alone keep what they
// were: with one of them out of sets, it must be one that a tile completes.
// Seven pairs wait with no melds and one odd count, so the hand holds none or
// two before the discard, and the discard is one of those two. A hand still
// holding three suits, or (among its concealed tiles) its missing suit, after
// the discard waits on nothing. `held` counts the hand's concealed tiles, and
// with melds also theirs.
class DiscardFilter {
public:
    DiscardFilter(const Hand& hand, const Context& context, const std::uint8_t* held)
        : hand_(hand), context_(context), held_(held) {
        for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) outOfSets_[suit] = suit_shapes::Normal(hand.shape[suit]) == 0;
        if (hand.melds.count == 0) {  // no meld has added to the counts
            odd_ = 0;
            for (int code = 0; code < CARD_KINDS; ++code) odd_ += held[code] & 1;
        }
    }
    // With the ranks held an odd number of times, a bit each, per suit (concealed tiles only).
    DiscardFilter(const Hand& hand, const Context& context, const std::uint8_t* held, const unsigned* oddRanks)
        : hand_(hand), context_(context), held_(held) {
        for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) outOfSets_[suit] = suit_shapes::Normal(hand.shape[suit]) == 0;
        if (hand.melds.count == 0)
            odd_ = CountBits(oddRanks[0]) + CountBits(oddRanks[1]) + CountBits(oddRanks[2]);
    }

    bool MayWait(int suit, std::uint8_t tile) const {
        return SuitMayWait(suit) && (SetsMayWait(suit) || PairsMayWait(tile));
    }
    // A discard of the suit leaves fewer than three suits and no concealed tile of the missing suit.
    bool SuitMayWait(int suit) const {
        unsigned used = hand_.melds.suits;
        for (int other = 0; other < PLAYING_SUIT_COUNT; ++other) {
            if (hand_.n[other] - (other == suit) > 0) used |= 1u << other;
        }
        if (used == 7u) return false;
        return !(context_.missingRule && context_.missing < PLAYING_SUIT_COUNT &&
                 hand_.n[context_.missing] - (context_.missing == suit) > 0);
    }
    // The other suits allow a standard wait after a discard of the suit.
    bool SetsMayWait(int suit) const {
        const int a = (suit + 1) % 3;
        const int b = (suit + 2) % 3;
        if (outOfSets_[a] != outOfSets_[b]) return suit_shapes::Completions(hand_.shape[outOfSets_[a] ? a : b]) != 0;
        return !outOfSets_[a];
    }
    // Seven pairs may wait after the tile's discard.
    bool PairsMayWait(std::uint8_t tile) const { return odd_ == 0 || (odd_ == 2 && (held_[tile] & 1)); }

private:
    const Hand& hand_;
    const Context& context_;
    const std::uint8_t* held_;
    bool outOfSets_[PLAYING_SUIT_COUNT] = {};
    int odd_ = -1;  // odd counts among the concealed tiles; -1 with melds
};

// Whether some discard from the hand leaves it holding fewer than three
// suits and, under the missing-suit rule, no concealed tile of its missing
// suit: DiscardFilter::MayWait's first two tests, for every tile at once.
inline bool AnyDiscardLeavesTwoSuits(const Hand& hand, const Context& context) {
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        if (hand.n[suit] == 0) continue;
        unsigned used = hand.melds.suits;
        for (int other = 0; other < PLAYING_SUIT_COUNT; ++other) {
            if (hand.n[other] - (other == suit) > 0) used |= 1u << other;
        }
        if (used == 7u) continue;
        if (context.missingRule && context.missing < PLAYING_SUIT_COUNT &&
            hand.n[context.missing] - (context.missing == suit) > 0)
            continue;
        return true;
    }
    return false;
}

// Waits of the hand with one tile out, under a fan minimum of one (which
// every kind of win meets, so the kind is never asked): what
// DiscardFilter::MayWait and then Waits(hand without the tile, context, true,
// held less that tile) answer (0 where MayWait is false), with what does not
// depend on the tile worked out once per suit of the discard. `held` counts
// as for DiscardFilter, `four` has a bit for each code held four times or
// more, `oddRanks` the concealed ranks held an odd number of times, per suit.
//
// With X the discard's suit, the tile coming back is of X or of another
// suit Y (Z the third): a tile of X completes the new X into sets with or
// without the pair, the others in sets as they are; a tile of Y completes Y
// as it is, the new X and Z in sets. Seven pairs likewise. Only the new X's
// shape depends on the tile, so each suit keeps the waits in the other suits
// for each value of the new X's standard answer (0, 1 or 2) and its pairs
// answer.
class DiscardWaits {
public:
    DiscardWaits(const Hand& hand, const Context& context, const std::uint8_t* held, std::uint32_t four,
                 const unsigned* oddRanks)
        : hand_(hand), context_(context), held_(held), filter_(hand, context, held, oddRanks), four_(four),
          odd_{oddRanks[0], oddRanks[1], oddRanks[2]} {}

    std::uint32_t Without(int suit, int rank) {
        using namespace suit_shapes;
        if (suit != planned_) Plan(suit);
        const int tile = suit * 9 + rank;
        if (plan_.dead) return 0;
        if (!plan_.sets && !filter_.PairsMayWait(static_cast<std::uint8_t>(tile))) return 0;
        const int index = Index(hand_.key[suit] - kRankKey[static_cast<size_t>(rank)], hand_.n[suit] - 1);
        if (index < 0) return 0;  // not a tile of the list
        const Shape shape = ShapeAt(index);
        std::uint32_t ranks = 0;
        if (plan_.setsX) ranks |= Completions(shape);
        if (plan_.pairsX) {
            const unsigned odd = odd_[suit] ^ (1u << rank);
            if ((odd & (odd - 1)) == 0) ranks |= odd;
        }
        std::uint32_t waits = ranks << (suit * 9) | plan_.others[Normal(shape)];
        if (Dui(shape)) waits |= plan_.othersPairs;
        // Tiles held four times once this one is out.
        const std::uint32_t four = held_[tile] - 1 >= 4 ? four_ : four_ & ~(1u << tile);
        return waits & ~four;
    }

private:
    // The count a suit of n tiles needs from its standard answer once a
    // tile joins it: sets only (1) or sets with the pair (2); 0 for none.
    static int After(int n) {
        const int grown = (n + 1) % 3;
        return grown == 0 ? 1 : grown == 2 ? 2 : 0;
    }

    // What the discards of suit x share.
    void Plan(int x) {
        using namespace suit_shapes;
        planned_ = x;
        const int y0 = x == 2 ? 0 : x + 1, y1 = x == 0 ? 2 : x - 1;
        int n[PLAYING_SUIT_COUNT] = {hand_.n[0], hand_.n[1], hand_.n[2]};
        --n[x];
        unsigned used = hand_.melds.suits;
        for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) used |= static_cast<unsigned>(n[suit] > 0) << suit;
        const bool missingRule = context_.missingRule && context_.missing < PLAYING_SUIT_COUNT;
        // DiscardFilter::MayWait's per-suit tests.
        plan_.dead = !filter_.SuitMayWait(x);
        if (plan_.dead) return;
        plan_.sets = filter_.SetsMayWait(x);
        const int normal0 = Normal(hand_.shape[y0]), normal1 = Normal(hand_.shape[y1]);
        const bool noMelds = hand_.melds.count == 0;
        // Which suits a tile may come back in: not one that makes three
        // suits, none of the missing suit (which is not held, or the plan is dead).
        auto open = [&](int suit) { return (used | 1u << suit) != 7u && !(missingRule && context_.missing == suit); };
        const bool openX = open(x);
        const int needX = After(n[x]);
        plan_.setsX = openX && needX != 0 && normal0 != 0 && normal1 != 0 && normal0 + normal1 + needX == 4;
        plan_.pairsX = openX && noMelds && n[x] % 2 == 1 && Dui(hand_.shape[y0]) && Dui(hand_.shape[y1]);
        plan_.others[0] = plan_.others[1] = plan_.others[2] = 0;
        plan_.othersPairs = 0;
        for (int which = 0; which < 2; ++which) {
            const int y = which == 0 ? y0 : y1, z = which == 0 ? y1 : y0;
            if (!open(y)) continue;
            const int normalZ = Normal(hand_.shape[z]);
            const int needY = After(n[y]);
            const std::uint32_t completions = static_cast<std::uint32_t>(Completions(hand_.shape[y])) << (y * 9);
            // A standard wait in y: the new x in sets with (1) or without (2) the pair.
            if (needY != 0 && normalZ != 0) {
                const int newNormal = 4 - normalZ - needY;
                if (newNormal == 1 || newNormal == 2) plan_.others[newNormal] |= completions;
            }
            // Seven pairs in y: the new x in pairs too.
            const unsigned odd = odd_[y];
            if (noMelds && n[y] % 2 == 1 && Dui(hand_.shape[z]) && (odd & (odd - 1)) == 0)
                plan_.othersPairs |= static_cast<std::uint32_t>(odd) << (y * 9);
        }
    }

    struct SuitPlan {
        bool dead;           // no discard of the suit waits
        bool sets;           // the other suits allow a standard wait
        bool setsX;          // a tile of the suit coming back completes its sets
        bool pairsX;         // ... or its seven pairs
        std::uint32_t others[3];     // waits in the other suits for the new suit's standard answer
        std::uint32_t othersPairs;   // seven-pairs waits in the other suits, the new suit in pairs
    };
    const Hand& hand_;
    const Context& context_;
    const std::uint8_t* held_;
    const DiscardFilter filter_;
    std::uint32_t four_ = 0;
    unsigned odd_[PLAYING_SUIT_COUNT] = {};
    int planned_ = -1;  // the suit plan_ is for
    SuitPlan plan_{};
};

// The waits (a bit per code) of the hand whose wins are worth the context's
// minimum fan: what Waits with the fan asked keeps of what it finds without.
inline std::uint32_t WorthTheMinimum(const Hand& hand, const Context& context, std::uint32_t waits) {
    std::uint32_t kept = 0;
    for (std::uint32_t left = waits; left; left &= left - 1) {
        const int tile = __builtin_ctz(left);
        Hand grown = hand;
        if (!Change(&grown, tile / 9, tile % 9, +1)) continue;
        if (WinFan(Classify(grown), context, hand.melds.kongs) >= context.minFan) kept |= 1u << tile;
    }
    return kept;
}

}  // namespace hand_shapes
