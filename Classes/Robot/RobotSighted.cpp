#include "Classes/Robot/RobotSighted.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Classes/Logic/ListSteps.h"
#include "Classes/Robot/HandDistance.h"

namespace {

using sighted::DistancesOf;
using sighted::HandFrame;
using sighted::kFar;
using sighted::NearestOf;
using sighted::ShapeDistances;
using sighted::SuitShape;

// ---- The model's figures. The win chances and the figures about the other
// seats were measured on whole hands of level-3 play under the missing-suit
// rule (what a seat could see, against the outcome and the rules engine's
// own waiting lists); the weights and lifts were tuned by simulation against
// three level-3 seats (README, "Opponent strength"), each change judged on
// the same seeded hands with and without it.

// The chance that a hand of sets and a pair goes on to win, by its distance
// d, the unseen tiles u that bring it closer and its own draws left N: a
// logistic fit per distance, logit = c0 + c1 ln(1 + u) + c2 ln(1 + N), on
// about a million positions. Each distance beyond 5 loses one more unit. The
// fit describes level-3 play; the sighted seat values this shape at a lower
// logit (kSetsLift) so that it weighs the one-suit hands it can reach more.
constexpr double kWinFit[6][3] = {
    {0, 0, 0},
    {-3.395, 1.032, 1.297},
    {-5.481, 0.625, 1.912},
    {-6.965, 0.428, 2.491},
    {-7.654, 0.361, 2.646},
    {-9.395, 0.566, 2.821},
};
// The chance of winning with one suit, by the same fit on the sighted seat's
// own play (distance 2 to 5), with a lift for the positions where that seat
// was not pursuing it: a seat that aims at one suit reaches it more often
// than the fit of a seat that mostly did not.
constexpr double kOneSuitFit[4][3] = {
    {-4.973, 0.506, 1.356}, {-8.377, 0.803, 2.017}, {-13.645, 1.876, 2.514}, {-13.199, 0.115, 3.619}};
constexpr double kOneSuitLift = 1.15;
constexpr double kSetsLift = -0.3;

// Share of wins that are self-drawn.
constexpr double kSelfDrawnShare = 0.33;
// What staying in play costs a seat per own draw (others' self-drawn wins,
// kongs and wins on its discards), by the tiles left in the wall at that draw
// in steps of 8 (0-7, 8-15, ...), and the weight given to it: a win ends
// these payments.
constexpr double kStayCost[7] = {2.68, 2.11, 1.90, 1.48, 0.94, 0.50, 0.29};
constexpr double kExitWeight = 0.8;
// A hand ready when the wall runs out: the share of its best win it is worth.
constexpr double kReadyAtEnd = 0.5;
// A win on offer is let pass only when waiting is worth more than this share of it.
constexpr double kPassMargin = 0.95;
// A kong's payments are kept unless the seat ends not ready or deals in next.
constexpr double kKongKept = 0.85;
// The risk of feeding a ready seat is weighed at this share of its cost.
constexpr double kDangerWeight = 0.3;
// The mean points a win on a discard costs its discarder (mean fan about 1.3),
// doubled for each kong the winner shows.
constexpr double kDealInCost = 9.0;
// The best few discards are looked at one step further, at this weight.
constexpr int kLookAheadTop = 4;
constexpr double kLookAheadWeight = 0.6;
// Weight of how dangerous a missing-suit tile will be once the others are ready.
constexpr double kLaterDanger = 0.3;
// Shapes further than this beyond the nearest are not valued.
constexpr int kShapeSlack = 2;

// Chance that a seat is ready after k discards outside its missing suit
// (k = 0 to 12, more counts as 12) with fewer than three melds; three or
// more melds take this share of the rest of the way to certainty.
constexpr double kReadyAfter[13] = {0.005, 0.13, 0.28, 0.43, 0.56, 0.66, 0.74, 0.79, 0.84, 0.87, 0.90, 0.93, 0.94};
constexpr double kThreeMeldsLift = 0.35;
// Chance that a tile is among a ready seat's waits, by its unseen copies (0
// to 4), for a tile nobody has thrown; times a factor for its rank (one or
// nine, two or eight, middle); times a factor when that seat threw the tile
// itself, when another seat threw it in that seat's last two rounds (or
// earlier) and it did not win on it, and when that seat threw the tile three
// ranks away.
constexpr double kWaitChance[5] = {0.074, 0.094, 0.180, 0.177, 0.187};
constexpr double kWaitRank[3] = {0.8, 0.9, 1.05};
constexpr double kThrownFactor = 0.07;
constexpr double kPassedRecentFactor = 0.33;
constexpr double kPassedFactor = 0.65;
constexpr double kThreeAwayFactor = 0.8;
// Chance that one discard of another seat is a given live tile, per copy:
// for a tile outside its declared missing suit, and for a tile of that suit
// (which it must throw whenever it draws one); by rank (one or nine, two or
// eight, middle) and by the tiles left in the wall (below 20, below 40, more).
constexpr double kThrowRate[2][3][3] = {
    {{0.0254, 0.0232, 0.0133}, {0.0183, 0.0149, 0.0056}, {0.0141, 0.0097, 0.0033}},
    {{0.0350, 0.0224, 0.0267}, {0.0315, 0.0207, 0.0278}, {0.0278, 0.0200, 0.0284}},
};

double Logistic(double z) { return 1.0 / (1.0 + std::exp(-z)); }

double WinChance(int shape, int d, double useful, int draws) {
    const double n = std::log1p(std::max(0, draws));
    const double u = std::log1p(useful);
    const double beyond = std::max(0, d - 5);
    if (shape == sighted::SHAPE_SETS) {
        const double* c = kWinFit[std::clamp(d, 1, 5)];
        return Logistic(c[0] + c[1] * u + c[2] * n - beyond + kSetsLift);
    }
    const double* c = kOneSuitFit[std::clamp(d, 2, 5) - 2];
    return Logistic(c[0] + c[1] * u + c[2] * n - beyond + kOneSuitLift);
}

int RankClass(int tile) {
    const int r = tile % 9;
    return (r == 0 || r == 8) ? 0 : (r == 1 || r == 7) ? 1 : 2;
}

double Points(int fan) {
    fan = std::clamp(fan, 1, 9);
    return 6.0 * static_cast<double>(1 << (fan - 1));
}

// The seat's own tiles as the model sees them.
struct Hand {
    std::array<std::uint8_t, CARD_KINDS> counts{};
    int melds = 0;
    int kongs = 0;
    std::uint8_t meldSuitMask = 0;
    std::array<SightedMeld, MAX_STAND> meldList{};

    void AddMeld(std::uint8_t kind, std::uint8_t tile) {
        if (melds >= MAX_STAND) return;
        meldList[static_cast<size_t>(melds)] = {kind, tile, 0};
        ++melds;
        if (kind != STAND_PENG) ++kongs;
        meldSuitMask = static_cast<std::uint8_t>(meldSuitMask | (1u << (tile / 9)));
    }
    // Copies of the tile among the concealed tiles and the melds.
    int Held(std::uint8_t tile) const {
        int n = counts[tile];
        for (int i = 0; i < melds; ++i) {
            const SightedMeld& meld = meldList[static_cast<size_t>(i)];
            if (meld.tile == tile) n += meld.kind == STAND_PENG ? 3 : 4;
        }
        return n;
    }
    int Quads() const {
        int n = 0;
        for (std::uint8_t c : counts) n += c == 4;
        return n;
    }
};

Hand OwnHand(const SightedView& view, bool withDrawn) {
    Hand hand;
    hand.counts = view.concealed;
    if (withDrawn && view.drawn <= MAX_CARD_CODE) ++hand.counts[view.drawn];
    const SightedSeat& own = view.seats[view.seat];
    for (int i = 0; i < own.meldCount; ++i) {
        const SightedMeld& meld = own.melds[static_cast<size_t>(i)];
        if (meld.tile <= MAX_CARD_CODE) hand.AddMeld(meld.kind, meld.tile);
    }
    return hand;
}

// The exact fan of the seat's own hand plus one tile, by the rules engine's
// own recognition, run on a scratch engine that holds nothing but that hand.
class FanProbe {
public:
    FanProbe() {
        logic_.m_bFirstTurn = 0;
        logic_.m_nMoCount[kSeat] = 2;
        logic_.m_nBanker = 1;
        logic_.m_nCurrentChair = 1;
    }
    void Load(bool missingSuitRule, const Hand& hand, std::uint8_t missing) {
        logic_.m_bDingQue = missingSuitRule ? 1 : 0;
        logic_.GetDingQue()[kSeat] = {static_cast<std::uint8_t>(missing <= 2 ? 1 : 0), missing};
        PLAYER_DATA& player = logic_.GetPlayerData()[kSeat];
        for (auto& list : player.ShouCard) list[0] = 0;
        int n = 0;
        for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
            for (int c = 0; c < hand.counts[t]; ++c) list_steps::Insert(player.ShouCard[t / 9], t);
            n += hand.counts[t];
        }
        player.nShouCount = static_cast<std::uint8_t>(n);
        STAND_CARD& stand = logic_.GetStandCard()[kSeat];
        stand.nStandCount = static_cast<std::uint8_t>(hand.melds);
        for (int i = 0; i < hand.melds; ++i) {
            stand.nStandType[i] = hand.meldList[static_cast<size_t>(i)].kind;
            stand.nStandCard[i] = stand.nTakeCard[i] = hand.meldList[static_cast<size_t>(i)].tile;
            stand.nFromChair[i] = 1;
        }
    }
    // 0 when the tile does not complete a win.
    int FanWith(std::uint8_t tile) {
        std::uint8_t* list = logic_.GetPlayerData()[kSeat].ShouCard[tile / 9];
        if (list[0] >= MAX_LIST_CARDS) return 0;
        list_steps::Insert(list, tile);
        int fan = 0;
        if (logic_.JudgeHu(kSeat)) fan = logic_.JudgeFan(kSeat);
        logic_.ClearHuCurt(kSeat);
        list_steps::Delete(list, tile);
        return fan;
    }

private:
    static constexpr std::uint8_t kSeat = 0;
    CGameLogical logic_;
};

FanProbe& Probe() {
    thread_local FanProbe probe;
    return probe;
}

// The fan of the hand plus a tile that completes it, from its shape alone:
// one suit, seven pairs (with four of a kind), the roots and kongs; all
// pungs and terminals in every set go unseen. For the hands of a look-ahead.
int EstimatedFan(const Hand& hand, std::uint8_t tile) {
    std::array<std::uint8_t, CARD_KINDS> counts = hand.counts;
    ++counts[tile];
    int pairs = 0;
    int quads = 0;
    unsigned mask = hand.meldSuitMask;
    for (int t = 0; t < CARD_KINDS; ++t) {
        if (counts[static_cast<size_t>(t)]) mask |= 1u << (t / 9);
        pairs += counts[static_cast<size_t>(t)] / 2;
        quads += counts[static_cast<size_t>(t)] == 4;
    }
    const bool oneSuit = mask == 1 || mask == 2 || mask == 4;
    int fan = oneSuit ? 3 : 1;
    if (hand.melds == 0 && pairs == 7) {
        fan = oneSuit ? 5 : 3;
        if (quads > 0) {
            ++fan;  // the four of a kind makes the dragon, not a root
            --quads;
        }
    }
    return std::min(9, fan + quads + hand.kongs);
}

// A hand's two kept suits as the distance functions see them.
struct Kept {
    HandFrame frame;
    std::array<std::uint8_t, sighted::kRanks> counts[2];
    SuitShape shapes[2];

    Kept(const Hand& hand, std::uint8_t a, std::uint8_t b) : frame{hand.melds, hand.meldSuitMask, a, b} {
        std::copy_n(&hand.counts[static_cast<size_t>(a * 9)], 9, counts[0].begin());
        std::copy_n(&hand.counts[static_cast<size_t>(b * 9)], 9, counts[1].begin());
        shapes[0] = sighted::ShapeOfSuit(counts[0].data());
        shapes[1] = sighted::ShapeOfSuit(counts[1].data());
    }
    std::uint8_t Suit(int side) const { return side == 0 ? frame.suitA : frame.suitB; }
    // The shapes with one tile more (or less) of a rank on one side.
    ShapeDistances DistancesWith(int side, int rank) const {
        const SuitShape more = sighted::WithTile(shapes[side], rank, counts[side][static_cast<size_t>(rank)]);
        return side == 0 ? DistancesOf(frame, more, shapes[1]) : DistancesOf(frame, shapes[0], more);
    }
    std::uint8_t NearestWith(int side, int rank) const {
        const SuitShape more = sighted::WithTile(shapes[side], rank, counts[side][static_cast<size_t>(rank)]);
        return side == 0 ? NearestOf(frame, more, shapes[1]) : NearestOf(frame, shapes[0], more);
    }
    std::uint8_t NearestWithout(int side, int rank) const {
        const SuitShape less = sighted::WithoutTile(shapes[side], rank, counts[side][static_cast<size_t>(rank)]);
        return side == 0 ? NearestOf(frame, less, shapes[1]) : NearestOf(frame, shapes[0], less);
    }
};

// Everything a decision needs that does not depend on the candidate.
class Model {
    // A remembered value of a ready hand.
    struct Memo {
        std::uint64_t counts = 0;
        std::uint64_t rest = 0;
        double value = 0;
        bool used = false;
    };

public:
    explicit Model(const SightedView& view) : view_(view) {
        unseen_ = view.Unseen();
        for (std::uint8_t c : unseen_) unseenTotal_ += c;
        inPlay_ = std::max(1, view.SeatsInPlay());
        drawsLeft_ = view.wallLeft / inPlay_;
        missing_ = view.missingSuitRule ? view.OwnMissingSuit() : INVALID_CARD;
        BuildDanger();
        // exit_[k]: the stay costs of own draws k + 1, k + 2, ... (draw j falls
        // when the wall holds wallLeft - j * inPlay tiles).
        for (int k = static_cast<int>(exit_.size()) - 1; k >= 0; --k) {
            const int wall = view.wallLeft - (k + 1) * inPlay_;
            const double later = k + 1 < static_cast<int>(exit_.size()) ? exit_[static_cast<size_t>(k + 1)] : 0.0;
            exit_[static_cast<size_t>(k)] = wall >= 0 ? later + kExitWeight * kStayCost[std::min(wall / 8, 6)] : 0.0;
        }
        // The chance per round that a seat in play throws a given tile, per copy.
        const int stage = std::min(2, view.wallLeft / 20);
        for (std::uint8_t o = 0; o < GAME_PLAYER; ++o) {
            if (o == view.seat || view.seats[o].won) continue;
            const std::uint8_t theirMissing = MissingOf(o);
            for (int t = 0; t < CARD_KINDS; ++t)
                throwRate_[static_cast<size_t>(t)] += kThrowRate[t / 9 == theirMissing ? 1 : 0][RankClass(t)][stage];
        }
    }

    int InPlay() const { return inPlay_; }
    double Danger(std::uint8_t tile) const { return kDangerWeight * danger_[tile]; }

    // The payments a win `draws` own draws from now escapes: those of the own draws after it.
    double ExitAfter(int draws) const {
        return draws < 0 ? exit_[0] : draws >= static_cast<int>(exit_.size()) ? 0.0 : exit_[static_cast<size_t>(draws)];
    }

    // The value of a hand that holds 3m + 1 concealed tiles and waits to
    // draw, with `extraDraws` draws more than its turns give (a kong's
    // replacement). It keeps the suits other than the declared missing one
    // (`missing`), or, with none, the best two suits. With `skipFirst` (a win
    // on offer being weighed) the coming discard is not counted; with
    // `lookAhead` a hand two tiles from ready is looked at one step further.
    double HandValue(const Hand& hand, int extraDraws = 0, bool skipFirst = false, bool lookAhead = true) const {
        return HandValueDropping(hand, missing_, extraDraws, skipFirst, lookAhead);
    }
    double HandValueDropping(const Hand& hand, std::uint8_t missing, int extraDraws = 0, bool skipFirst = false,
                             bool lookAhead = true) const {
        double best = 0;
        for (std::uint8_t drop = 0; drop < PLAYING_SUIT_COUNT; ++drop) {
            if (missing <= 2 && drop != missing) continue;
            if (hand.meldSuitMask & (1u << drop)) continue;
            const std::uint8_t a = drop == 0 ? 1 : 0;
            const std::uint8_t b = drop == 2 ? 1 : 2;
            best = std::max(best, ValueKeeping(hand, Kept(hand, a, b), drop, extraDraws, skipFirst, lookAhead));
        }
        return best;
    }

    // The best discard of a hand holding 3m + 2 tiles, and the value it
    // leaves. With `ranked`, every discard weighed, best first (equal values
    // in tile order), and their number in `rankedCount`.
    double BestDiscard(const Hand& hand, std::uint8_t* tile, std::array<std::uint8_t, CARD_KINDS>* ranked = nullptr,
                       int* rankedCount = nullptr) const {
        *tile = INVALID_CARD;
        // Tiles of the declared missing suit go before anything else: a hand
        // holding one can neither win nor escape the hua zhu payment.
        const bool missingFirst = HoldsMissingSuit(hand);
        std::array<double, CARD_KINDS> values;
        values.fill(-1e9);
        std::array<std::uint8_t, CARD_KINDS> order{};
        int candidates = 0;
        for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
            if (!hand.counts[t] || (missingFirst && t / 9 != missing_)) continue;
            Hand rest = hand;
            --rest.counts[t];
            values[t] = HandValue(rest, 0, false, false) - Danger(t);
            // Of the missing suit, the tiles that will be dangerous once the
            // other seats are ready go while they are still safe.
            if (missingFirst) values[t] += kLaterDanger * laterDanger_[t];
            order[static_cast<size_t>(candidates++)] = t;
        }
        // The best few, looked at one step further.
        const int top = std::min(kLookAheadTop, candidates);
        std::partial_sort(order.begin(), order.begin() + top, order.begin() + candidates,
                          [&](std::uint8_t x, std::uint8_t y) { return values[x] > values[y]; });
        for (int i = 0; i < top && !missingFirst; ++i) {
            const std::uint8_t t = order[static_cast<size_t>(i)];
            Hand rest = hand;
            --rest.counts[t];
            values[t] = HandValue(rest) - Danger(t);
        }
        double best = -1e9;
        for (int i = 0; i < candidates; ++i) {
            const std::uint8_t t = order[static_cast<size_t>(i)];
            if (values[t] > best || (values[t] == best && t < *tile)) {
                best = values[t];
                *tile = t;
            }
        }
        if (ranked) {
            *ranked = order;
            std::sort(ranked->begin(), ranked->begin() + candidates, [&](std::uint8_t x, std::uint8_t y) {
                return values[x] > values[y] || (values[x] == values[y] && x < y);
            });
            *rankedCount = candidates;
        }
        return best;
    }

    // The exact fan of the hand plus the tile (0 when it is no win).
    int FanWith(const Hand& hand, std::uint8_t tile) const {
        Probe().Load(view_.missingSuitRule, hand, missing_);
        return Probe().FanWith(tile);
    }

private:
    std::uint8_t MissingOf(std::uint8_t seat) const {
        const SightedSeat& one = view_.seats[seat];
        return view_.missingSuitRule && one.declared ? one.missingSuit : INVALID_CARD;
    }

    bool HoldsMissingSuit(const Hand& hand) const {
        if (missing_ > 2) return false;
        for (int r = 0; r < 9; ++r) {
            if (hand.counts[static_cast<size_t>(missing_ * 9 + r)]) return true;
        }
        return false;
    }

    // What a win of this fan is worth, on average over self-drawn wins and
    // wins on a discard, `draws` own draws from now, with the payments it ends.
    double WinValue(int fan, int draws) const {
        const double h = Points(fan);
        const double selfDrawn = (h + (view_.selfDrawAddsBase ? 6.0 : 0.0)) * (inPlay_ - 1);
        return kSelfDrawnShare * selfDrawn + (1 - kSelfDrawnShare) * h + ExitAfter(draws);
    }

    // The value of a ready hand over the turns left: each round another seat
    // may throw a waiting tile (taken only when that beats waiting on), then
    // the seat draws; a hand still ready when the wall runs out is paid by
    // the seats that are not. `drawn` and `thrown` are the chances per round
    // of drawing a waiting tile and of another seat throwing one, `points`
    // the mean win on a discard, `selfDrawnEach` what each other seat in play
    // pays for a self-drawn win; with `skipFirst` the coming round's discard
    // is the one being declined.
    double ReadyValue(double drawn, double thrown, double points, double selfDrawnEach, double endPoints, int draws,
                      bool skipFirst) const {
        const double draw = std::min(0.9, drawn);
        const double discard = std::min(0.9, thrown);
        const double selfDrawn = selfDrawnEach * (inPlay_ - 1);
        double value = kReadyAtEnd * endPoints;
        for (int k = draws; k >= 1; --k) {
            const double afterDraw = draw * (selfDrawn + ExitAfter(k)) + (1 - draw) * value;
            const double taken = std::max(points + ExitAfter(k - 1), afterDraw);
            value = (k == 1 && skipFirst) ? afterDraw : discard * taken + (1 - discard) * afterDraw;
        }
        return value;
    }

    // A ready hand valued by every waiting tile, with its exact fan (or, in a
    // look-ahead, its estimated fan); remembered for the rest of the decision.
    double ReadyHandValue(const Hand& hand, std::uint8_t drop, const std::uint8_t* waits, int waitCount, int draws,
                          bool skipFirst, bool exact) const {
        Memo& slot = Slot(hand, draws, skipFirst, exact);
        if (slot.used) return slot.value;
        if (exact) Probe().Load(view_.missingSuitRule, hand, view_.missingSuitRule ? drop : INVALID_CARD);
        const double total = std::max(1, unseenTotal_);
        double live = 0, drawn = 0, thrown = 0, points = 0, selfDrawn = 0;
        int bestFan = 0;
        for (int i = 0; i < waitCount; ++i) {
            const std::uint8_t t = waits[i];
            const int fan = exact ? Probe().FanWith(t) : EstimatedFan(hand, t);
            if (fan < view_.minFan) continue;
            live += unseen_[t];
            drawn += unseen_[t] / total;
            thrown += unseen_[t] * throwRate_[t];
            points += unseen_[t] * Points(fan);
            selfDrawn += unseen_[t] * (Points(fan) + (view_.selfDrawAddsBase ? 6.0 : 0.0));
            bestFan = std::max(bestFan, fan);
        }
        double value = 0;
        if (bestFan > 0) {
            value = ReadyValue(drawn, thrown, live > 0 ? points / live : Points(bestFan), live > 0 ? selfDrawn / live : 0,
                               Points(bestFan), draws, skipFirst);
        }
        slot = {slot.counts, slot.rest, value, true};
        return value;
    }

    // The memo slot of a hand, keyed exactly: the counts in base 5 (5^27 <
    // 2^63), the melds, the draws and the two flags.
    Memo& Slot(const Hand& hand, int draws, bool skipFirst, bool exact) const {
        std::uint64_t counts = 0;
        for (std::uint8_t c : hand.counts) counts = counts * 5 + c;
        std::uint64_t rest = static_cast<std::uint64_t>(draws) * 4 + (skipFirst ? 2 : 0) + (exact ? 1 : 0);
        for (int i = 0; i < hand.melds; ++i)
            rest = rest * 256 + hand.meldList[static_cast<size_t>(i)].kind * 32u + hand.meldList[static_cast<size_t>(i)].tile;
        Memo& slot = memo_[(counts ^ (counts >> 29) ^ (rest * 0x9e3779b97f4a7c15ull)) % memo_.size()];
        if (!slot.used || slot.counts != counts || slot.rest != rest) slot = {counts, rest, 0.0, false};
        return slot;
    }

    // The waits of a hand of 3m + 1 tiles; none when it is not ready.
    int WaitsOf(const Hand& hand, const Kept& kept, std::uint8_t* waits) const {
        if (NearestOf(kept.frame, kept.shapes[0], kept.shapes[1]) != 1) return 0;
        int n = 0;
        for (int side = 0; side < 2; ++side) {
            for (int r = 0; r < 9; ++r) {
                const auto t = static_cast<std::uint8_t>(kept.Suit(side) * 9 + r);
                if (hand.Held(t) >= 4) continue;
                // A tile neither held nor within two ranks of a held one completes nothing.
                bool near = false;
                for (int k = std::max(0, r - 2); k <= std::min(8, r + 2); ++k) near |= kept.counts[side][static_cast<size_t>(k)] > 0;
                if (near && kept.NearestWith(side, r) == 0) waits[n++] = t;
            }
        }
        return n;
    }

    // A hand two tiles from ready: each unseen tile that makes it ready (drawn,
    // or claimed as a pung when the hand holds a pair of it) followed by the
    // best discard leads to a ready hand, valued by its waits.
    double LookAhead(const Hand& hand, const Kept& kept, std::uint8_t drop, const std::uint8_t* improving, int count,
                     int draws) const {
        const double total = std::max(1, unseenTotal_);
        std::array<double, 18> chance{};
        double rate = 0;
        for (int i = 0; i < count; ++i) {
            const std::uint8_t t = improving[i];
            chance[static_cast<size_t>(i)] = unseen_[t] / total + (hand.counts[t] >= 2 ? unseen_[t] * throwRate_[t] : 0.0);
            rate += chance[static_cast<size_t>(i)];
        }
        if (rate <= 0) return 0;
        rate = std::min(0.9, rate);
        // Reaching it within the draws left, after `when` rounds on average.
        const double reach = 1.0 - std::pow(1.0 - rate, draws);
        if (reach <= 0) return 0;
        double when = 0;
        for (int k = 1; k <= draws; ++k) when += k * rate * std::pow(1.0 - rate, k - 1);
        const int later = std::max(0, draws - static_cast<int>(std::lround(when / reach)));
        double weights = 0;
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            const std::uint8_t t = improving[i];
            Hand plus = hand;
            ++plus.counts[t];
            const Kept more(plus, kept.frame.suitA, kept.frame.suitB);
            double best = 0;
            for (std::uint8_t x = 0; x < CARD_KINDS; ++x) {
                if (!plus.counts[x] || x == t) continue;
                const int side = x / 9 == more.frame.suitA ? 0 : x / 9 == more.frame.suitB ? 1 : -1;
                const std::uint8_t after = side < 0 ? NearestOf(more.frame, more.shapes[0], more.shapes[1])
                                                    : more.NearestWithout(side, x % 9);
                if (after != 1) continue;
                Hand rest = plus;
                --rest.counts[x];
                Memo& slot = Slot(rest, later, false, false);
                if (!slot.used) {
                    std::uint8_t waits[18];
                    const int n = WaitsOf(rest, Kept(rest, kept.frame.suitA, kept.frame.suitB), waits);
                    if (n) ReadyHandValue(rest, drop, waits, n, later, false, false);
                }
                best = std::max(best, slot.used ? slot.value : 0.0);
            }
            weights += chance[static_cast<size_t>(i)];
            sum += chance[static_cast<size_t>(i)] * best;
        }
        return kLookAheadWeight * reach * sum / weights;
    }

    double ValueKeeping(const Hand& hand, const Kept& kept, std::uint8_t drop, int extraDraws, bool skipFirst,
                        bool lookAhead) const {
        const ShapeDistances base = DistancesOf(kept.frame, kept.shapes[0], kept.shapes[1]);
        const int nearest = base.Best();
        if (nearest >= kFar) return 0;

        // The unseen tiles that bring each shape closer, the tiles that bring
        // the hand closer, and the waits of a ready hand.
        std::array<int, sighted::SHAPE_COUNT> useful{};
        std::array<std::uint8_t, 18> waits{};
        int waitCount = 0;
        std::array<std::uint8_t, 18> improving{};
        int improvingCount = 0;
        for (int side = 0; side < 2; ++side) {
            for (int r = 0; r < 9; ++r) {
                const auto t = static_cast<std::uint8_t>(kept.Suit(side) * 9 + r);
                // A tile the seat holds all four of cannot come.
                if (hand.Held(t) >= 4) continue;
                const ShapeDistances next = kept.DistancesWith(side, r);
                for (size_t s = 0; s < useful.size(); ++s) {
                    if (next.d[s] < base.d[s]) useful[s] += unseen_[t];
                }
                if (next.Best() >= nearest) continue;
                if (nearest == 1) waits[static_cast<size_t>(waitCount++)] = t;
                else if (unseen_[t] > 0) improving[static_cast<size_t>(improvingCount++)] = t;
            }
        }
        const int draws = drawsLeft_ + extraDraws;
        double best = 0;
        if (nearest == 1) best = ReadyHandValue(hand, drop, waits.data(), waitCount, draws, skipFirst, true);
        if (nearest == 2 && lookAhead) best = LookAhead(hand, kept, drop, improving.data(), improvingCount, draws);

        // Sets and a pair, or one suit, by the distance and the useful tiles.
        const int bonusFan = hand.kongs + hand.Quads();
        for (int s : {sighted::SHAPE_SETS, sighted::SHAPE_ONE_SUIT_A, sighted::SHAPE_ONE_SUIT_B}) {
            const int d = base.d[static_cast<size_t>(s)];
            if (d <= 1 || d > nearest + kShapeSlack || useful[static_cast<size_t>(s)] == 0) continue;
            const int fan = (s == sighted::SHAPE_SETS ? 1 : 3) + bonusFan;
            if (fan < view_.minFan) continue;
            const int when = std::min(draws, static_cast<int>(std::lround(2.5 * d + 1.5)));
            best = std::max(best, WinChance(s, d, useful[static_cast<size_t>(s)], draws) * WinValue(fan, when));
        }
        return best;
    }

    // The expected cost of throwing each tile: for every other seat in play,
    // the chance it is ready, times the chance the tile is one of its waits,
    // times what its win costs.
    void BuildDanger() {
        danger_.fill(0);
        for (std::uint8_t o = 0; o < GAME_PLAYER; ++o) {
            if (o == view_.seat || view_.seats[o].won) continue;
            const SightedSeat& other = view_.seats[o];
            const std::uint8_t theirMissing = MissingOf(o);
            // The tiles this seat has thrown (the one on offer last), those
            // three ranks away, and how many it threw outside its missing suit.
            std::array<bool, CARD_KINDS> thrown{};
            std::array<bool, CARD_KINDS> threeAway{};
            int outside = 0;
            auto see = [&](std::uint8_t t) {
                if (t > MAX_CARD_CODE) return;
                thrown[t] = true;
                if (t % 9 >= 3) threeAway[t - 3] = true;
                if (t % 9 <= 5) threeAway[t + 3] = true;
                if (t / 9 != theirMissing) ++outside;
            };
            for (int i = 0; i < other.discardCount; ++i) see(other.discards[static_cast<size_t>(i)]);
            if (view_.offer.nChair == o) see(view_.offer.nCard);
            // Tiles the other seats threw that this seat let pass: 2 within its
            // last two rounds (a seat's i-th discard falls in round i), 1 before.
            std::array<std::uint8_t, CARD_KINDS> passed{};
            for (std::uint8_t x = 0; x < GAME_PLAYER; ++x) {
                if (x == o) continue;
                const SightedSeat& by = view_.seats[x];
                for (int i = 0; i < by.discardCount; ++i) {
                    const std::uint8_t t = by.discards[static_cast<size_t>(i)];
                    if (t <= MAX_CARD_CODE) passed[t] = std::max<std::uint8_t>(passed[t], i + 2 >= other.discardCount ? 2 : 1);
                }
            }
            if (view_.phase == PhaseThinkingOutCard && view_.offer.nChair != o && view_.offer.nCard <= MAX_CARD_CODE)
                passed[view_.offer.nCard] = 2;
            double ready = kReadyAfter[std::min(outside, 12)];
            if (other.meldCount >= 3) ready += (1 - ready) * kThreeMeldsLift;
            int kongs = 0;
            for (int i = 0; i < other.meldCount; ++i) kongs += other.melds[static_cast<size_t>(i)].kind != STAND_PENG;
            const double cost = kDealInCost * static_cast<double>(1 << std::min(kongs, 3));
            for (int t = 0; t < CARD_KINDS; ++t) {
                if (t / 9 == theirMissing) continue;
                double wait = kWaitChance[std::min<int>(unseen_[static_cast<size_t>(t)], 4)] * kWaitRank[RankClass(t)];
                if (thrown[static_cast<size_t>(t)]) wait *= kThrownFactor;
                if (passed[static_cast<size_t>(t)] == 2) wait *= kPassedRecentFactor;
                else if (passed[static_cast<size_t>(t)] == 1) wait *= kPassedFactor;
                if (threeAway[static_cast<size_t>(t)]) wait *= kThreeAwayFactor;
                danger_[static_cast<size_t>(t)] += ready * wait * cost;
                laterDanger_[static_cast<size_t>(t)] += wait * cost;
            }
        }
    }

    const SightedView& view_;
    std::array<std::uint8_t, CARD_KINDS> unseen_{};
    int unseenTotal_ = 0;
    int inPlay_ = 1;
    int drawsLeft_ = 0;
    std::uint8_t missing_ = INVALID_CARD;
    std::array<double, CARD_KINDS> danger_{};
    std::array<double, CARD_KINDS> laterDanger_{};
    std::array<double, CARD_KINDS> throwRate_{};
    std::array<double, ALL_CARD_COUNT> exit_{};
    mutable std::array<Memo, 256> memo_{};
};

}  // namespace

std::uint8_t RobotSighted::DingQue(const SightedView& view) {
    const Model model(view);
    const Hand hand = OwnHand(view, true);
    const bool fourteen = view.drawn <= MAX_CARD_CODE;
    std::uint8_t best = 0;
    double bestValue = -1;
    int bestCount = 99;
    for (std::uint8_t suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        double value = 0;
        if (fourteen) {
            // The dealer's fourteenth tile: the best discard after the choice.
            for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
                if (!hand.counts[t]) continue;
                Hand rest = hand;
                --rest.counts[t];
                value = std::max(value, model.HandValueDropping(rest, suit, 0, false, false));
            }
        } else {
            value = model.HandValueDropping(hand, suit, 0, false, false);
        }
        int count = 0;
        for (int r = 0; r < 9; ++r) count += hand.counts[static_cast<size_t>(suit * 9 + r)];
        // Equal prospects: the suit with fewer tiles goes.
        if (value > bestValue + 1e-9 || (std::abs(value - bestValue) <= 1e-9 && count < bestCount)) {
            best = suit;
            bestValue = value;
            bestCount = count;
        }
    }
    return best;
}

std::uint8_t RobotSighted::ChoosingOutCard(const SightedView& view) {
    const Model model(view);
    std::uint8_t tile = INVALID_CARD;
    model.BestDiscard(OwnHand(view, true), &tile);
    return tile == INVALID_CARD ? 13 : view.HandIndexOf(tile);
}

int RobotSighted::RankedDiscards(const SightedView& view, std::uint8_t* tiles, int max) {
    const Model model(view);
    std::uint8_t best = INVALID_CARD;
    std::array<std::uint8_t, CARD_KINDS> ranked{};
    int count = 0;
    model.BestDiscard(OwnHand(view, true), &best, &ranked, &count);
    count = std::min(count, max);
    std::copy_n(ranked.begin(), count, tiles);
    return count;
}

std::uint8_t RobotSighted::ChoosingCommon(const SightedView& view) {
    const bool peng = view.offers[CHOOSE_PENG] != 0;
    const bool gang = view.offers[CHOOSE_GANG] != 0;
    const bool hu = view.offers[CHOOSE_HU] != 0;
    const std::uint8_t tile = view.robbing ? view.robTile : view.offer.nCard;
    if (tile > MAX_CARD_CODE) return hu ? CLIENT_HU : CLIENT_CANCEL;
    const Model model(view);
    const Hand hand = OwnHand(view, false);

    if (hu) {
        // A win on the discard, or robbing a kong (+1 fan, paid for every other seat in play).
        const int fan = std::max<int>(model.FanWith(hand, tile) + (view.robbing ? 1 : 0), view.minFan);
        const int payers = view.robbing ? model.InPlay() - 1 : 1;
        const double now = Points(fan) * payers + model.ExitAfter(0);
        if (now * kPassMargin >= model.HandValue(hand, 0, true)) return CLIENT_HU;
    }
    double best = model.HandValue(hand);
    std::uint8_t answer = CLIENT_CANCEL;
    if (peng && hand.counts[tile] >= 2) {
        Hand after = hand;
        after.counts[tile] = static_cast<std::uint8_t>(after.counts[tile] - 2);
        after.AddMeld(STAND_PENG, tile);
        std::uint8_t discard = INVALID_CARD;
        const double value = model.BestDiscard(after, &discard);
        if (value > best) {
            best = value;
            answer = CLIENT_PENG;
        }
    }
    if (gang && hand.counts[tile] >= 3) {
        Hand after = hand;
        after.counts[tile] = static_cast<std::uint8_t>(after.counts[tile] - 3);
        after.AddMeld(STAND_MING_GANG, tile);
        // The discarder pays 12; under the everyone rule the other seats in play 6 each.
        const int others = model.InPlay() - 2;
        const double income = 12.0 + (view.everyonePaysKongs ? 6.0 * std::max(0, others) : 0.0);
        if (model.HandValue(after, 1) + income * kKongKept > best) answer = CLIENT_MINGGANG_C;
    }
    return answer;
}

SightedDecision RobotSighted::ChoosingCommonAfterMo(const SightedView& view) {
    const Model model(view);
    const Hand hand = OwnHand(view, true);
    std::uint8_t discard = INVALID_CARD;
    double best = model.BestDiscard(hand, &discard);
    SightedDecision decision{CLIENT_OUTCARD, discard == INVALID_CARD ? std::uint8_t{13} : view.HandIndexOf(discard)};

    const int payers = model.InPlay() - 1;
    if (view.offers[CHOOSE_HU] && view.drawn <= MAX_CARD_CODE) {
        Hand before = hand;
        --before.counts[view.drawn];
        const int fan = std::max<int>(model.FanWith(before, view.drawn), view.minFan);
        const double now = (Points(fan) + (view.selfDrawAddsBase ? 6.0 : 0.0)) * payers + model.ExitAfter(0);
        if (now * kPassMargin >= best) return {CLIENT_HU, 0};
    }
    const std::uint8_t missing = view.missingSuitRule ? view.OwnMissingSuit() : INVALID_CARD;
    if (view.offers[CHOOSE_PENG]) {
        // Concealed kongs: a four held outside the missing suit; every other seat in play pays 12.
        for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
            if (hand.counts[t] != 4 || t / 9 == missing) continue;
            Hand after = hand;
            after.counts[t] = 0;
            after.AddMeld(STAND_AN_GANG, t);
            const double value = model.HandValue(after, 1) + 12.0 * payers * kKongKept;
            if (value > best) {
                best = value;
                decision = {CLIENT_ANGANG, t};
            }
        }
    }
    if (view.offers[CHOOSE_GANG]) {
        // Added kongs: a tile held that completes a pung meld; every other seat
        // in play pays 6, but a seat waiting on the tile may rob the kong, which
        // the kong maker pays as a self-drawn win.
        for (int i = 0; i < hand.melds; ++i) {
            const SightedMeld& meld = hand.meldList[static_cast<size_t>(i)];
            if (meld.kind != STAND_PENG || hand.counts[meld.tile] == 0) continue;
            Hand after = hand;
            --after.counts[meld.tile];
            after.meldList[static_cast<size_t>(i)].kind = STAND_WAN_GANG;
            ++after.kongs;
            const double robbed = model.Danger(meld.tile) * payers * 1.5;
            const double value = model.HandValue(after, 1) + 6.0 * payers * kKongKept - robbed;
            if (value > best) {
                best = value;
                decision = {CLIENT_MINGGANG_M, meld.tile};
            }
        }
    }
    return decision;
}
