#include "Classes/Robot/RobotSighted.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Classes/Robot/HandDistance.h"

#ifdef SIGHTED_TUNING
#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

namespace {

using sighted::DistancesOf;
using sighted::kFar;
using sighted::ShapeDistances;

// ---- The model's figures. The win chances and the opponents' figures were
// measured on whole hands of level-3 play under the missing-suit rule (what
// a seat could see, against the outcome and the rules engine's own waiting
// lists); the rest were tuned by simulation against three level-3 seats.
struct Tuning {
    // Share of wins that are self-drawn.
    double selfDrawnShare = 0.33;
    // Weight of the payments a win escapes (kStayCost).
    double exitPerDraw = 0.7;
    // A hand ready when the wall runs out: the share of its best win it is worth.
    double readyAtEnd = 0.5;
    // All-pungs shapes can claim their sets: their useful tiles count this
    // much more per other seat in play.
    double pungBoost = 0.35;
    // A kong's payments are kept unless the seat ends not ready or deals in next.
    double kongKept = 0.85;
    // Weight of the risk of a discard feeding another seat's win.
    double dangerWeight = 0.7;
    // The mean points a win on a discard costs its discarder (mean fan about 1.3).
    double dealInCost = 9.0;
    // A win on offer is passed only when waiting is worth this much more.
    double passMargin = 1.0;
    // Scale of the chance that another seat throws a waiting tile (kThrowRate).
    double ronRate = 1.0;
    // Weight of the one-step look-ahead of hands two tiles from ready (0: off).
    double lookahead = 0.0;
    double lookaheadTop = 2;
    // Experiments: 1 declares the suit with the fewest tiles.
    double fewestSuit = 0.0;
    // Chance per round that a ready other seat wins (its readiness estimated).
    double otherWin = 0.0;
    // What it costs when a discard is claimed for a pung (the seat that
    // claims it gains a step), and for a kong (12 points more).
    double feedPung = 0.0;
    double feedKong = 0.0;
    // Bit s: shape s of HandDistance.h is valued (experiments).
    double shapeMask = 7;
    // Extra logit per unit of distance for shapes other than sets and a pair.
    double shapePenalty = 0.5;
};

Tuning& Tune() {
    static Tuning tuning = [] {
        Tuning t;
#ifdef SIGHTED_TUNING
        // Experiments only: XUEZHAN_SIGHTED_TUNE="name=value,...".
        if (const char* text = std::getenv("XUEZHAN_SIGHTED_TUNE")) {
            char name[64];
            double value = 0;
            const char* p = text;
            while (std::sscanf(p, "%63[^=]=%lf", name, &value) == 2) {
                if (!std::strcmp(name, "selfDrawnShare")) t.selfDrawnShare = value;
                if (!std::strcmp(name, "exitPerDraw")) t.exitPerDraw = value;
                if (!std::strcmp(name, "readyAtEnd")) t.readyAtEnd = value;
                if (!std::strcmp(name, "pungBoost")) t.pungBoost = value;
                if (!std::strcmp(name, "kongKept")) t.kongKept = value;
                if (!std::strcmp(name, "dangerWeight")) t.dangerWeight = value;
                if (!std::strcmp(name, "dealInCost")) t.dealInCost = value;
                if (!std::strcmp(name, "passMargin")) t.passMargin = value;
                if (!std::strcmp(name, "ronRate")) t.ronRate = value;
                if (!std::strcmp(name, "lookahead")) t.lookahead = value;
                if (!std::strcmp(name, "lookaheadTop")) t.lookaheadTop = value;
                if (!std::strcmp(name, "fewestSuit")) t.fewestSuit = value;
                if (!std::strcmp(name, "otherWin")) t.otherWin = value;
                if (!std::strcmp(name, "feedPung")) t.feedPung = value;
                if (!std::strcmp(name, "feedKong")) t.feedKong = value;
                if (!std::strcmp(name, "shapeMask")) t.shapeMask = value;
                if (!std::strcmp(name, "shapePenalty")) t.shapePenalty = value;
                p = std::strchr(p, ',');
                if (!p) break;
                ++p;
            }
        }
#endif
        return t;
    }();
    return tuning;
}

// The chance that a hand goes on to win, by its distance d, the unseen tiles
// u that bring it closer (for a ready hand, its live waiting tiles) and its
// own draws left N: a logistic fit per distance, logit = c0 + c1 ln(1 + u) +
// c2 ln(1 + N), on about a million positions. Each distance beyond 5 loses
// one more unit of logit.
constexpr double kWinFit[6][3] = {
    {0, 0, 0},
    {-3.395, 1.032, 1.297},
    {-5.481, 0.625, 1.912},
    {-6.965, 0.428, 2.491},
    {-7.654, 0.361, 2.646},
    {-9.395, 0.566, 2.821},
};

// The same for the other shapes, measured on the sighted seat's own play while
// it pursued them (distance 2 to 5; a ready hand is valued by its real
// waits): the chance of winning with a hand of that shape.
enum Family { FAMILY_ONE_SUIT, FAMILY_PUNGS, FAMILY_PAIRS, FAMILY_ONE_SUIT_PUNGS, FAMILY_ONE_SUIT_PAIRS, FAMILY_COUNT };
constexpr double kFamilyFit[FAMILY_COUNT][4][3] = {
    {{-4.973, 0.506, 1.356}, {-8.377, 0.803, 2.017}, {-13.645, 1.876, 2.514}, {-13.199, 0.115, 3.619}},
    {{-5.445, 0.663, 1.488}, {-11.123, 2.030, 1.889}, {-17.211, 3.313, 2.203}, {-17.211, 3.313, 2.203}},
    {{-6.163, 0.701, 1.426}, {-9.805, 1.143, 1.951}, {-11.351, 0.744, 2.593}, {-10.345, -0.556, 3.334}},
    {{-5.136, 0.435, 1.506}, {-9.056, 0.988, 2.104}, {-12.473, 1.215, 2.824}, {-12.550, -1.282, 4.217}},
    {{-5.872, 0.257, 1.620}, {-9.276, 0.191, 2.555}, {-13.044, 0.549, 3.276}, {-12.406, -1.603, 4.639}},
};

Family FamilyOf(int shape) {
    switch (shape) {
    case sighted::SHAPE_ONE_SUIT_A:
    case sighted::SHAPE_ONE_SUIT_B: return FAMILY_ONE_SUIT;
    case sighted::SHAPE_PUNGS: return FAMILY_PUNGS;
    case sighted::SHAPE_PAIRS: return FAMILY_PAIRS;
    case sighted::SHAPE_PUNGS_ONE_A:
    case sighted::SHAPE_PUNGS_ONE_B: return FAMILY_ONE_SUIT_PUNGS;
    default: return FAMILY_ONE_SUIT_PAIRS;
    }
}

double FamilyWinChance(int shape, int d, double useful, int draws, double lift) {
    const double* c = kFamilyFit[FamilyOf(shape)][std::clamp(d, 2, 5) - 2];
    const double z = c[0] + c[1] * std::log1p(useful) + c[2] * std::log1p(std::max(0, draws)) - std::max(0, d - 5) + lift;
    return 1.0 / (1.0 + std::exp(-z));
}

double WinChance(int d, double useful, int draws) {
    const int row = std::clamp(d, 1, 5);
    const double z = kWinFit[row][0] + kWinFit[row][1] * std::log1p(useful) +
                     kWinFit[row][2] * std::log1p(std::max(0, draws)) - std::max(0, d - 5);
    return 1.0 / (1.0 + std::exp(-z));
}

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

// Chance that one discard of another seat is a given live tile, per live
// copy: for a tile of another suit than its declared missing one, and for a
// tile of its missing suit (which it must throw whenever it draws one); by
// rank (one or nine, two or eight, middle) and by the tiles left in the wall
// (below 20, below 40, more).
constexpr double kThrowRate[2][3][3] = {
    {{0.0254, 0.0232, 0.0133}, {0.0183, 0.0149, 0.0056}, {0.0141, 0.0097, 0.0033}},
    {{0.0350, 0.0224, 0.0267}, {0.0315, 0.0207, 0.0278}, {0.0278, 0.0200, 0.0284}},
};

// What staying in play costs a seat per own draw (others' self-drawn wins,
// kongs and wins on its discards), by the tiles left in the wall at that draw
// in steps of 8 (0-7, 8-15, ...): a win ends these payments.
constexpr double kStayCost[7] = {2.68, 2.11, 1.90, 1.48, 0.94, 0.50, 0.29};

// Shapes further than this beyond the nearest are not valued.
constexpr int kShapeSlack = 2;

int RankClass(int tile) {
    const int r = tile % 9;
    return (r == 0 || r == 8) ? 0 : (r == 1 || r == 7) ? 1 : 2;
}

double Points(int fan) {
    fan = std::clamp(fan, 1, 9);
    return 6.0 * static_cast<double>(1 << (fan - 1));
}

// The base fan of each shape of HandDistance.h.
int ShapeFan(int shape) {
    switch (shape) {
    case sighted::SHAPE_ONE_SUIT_A:
    case sighted::SHAPE_ONE_SUIT_B: return 3;
    case sighted::SHAPE_PUNGS: return 2;
    case sighted::SHAPE_PAIRS: return 3;
    case sighted::SHAPE_PAIRS_ONE_A:
    case sighted::SHAPE_PAIRS_ONE_B: return 5;
    case sighted::SHAPE_PUNGS_ONE_A:
    case sighted::SHAPE_PUNGS_ONE_B: return 4;
    default: return 1;
    }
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
    // Copies of the tile in the concealed tiles and the melds.
    int Held(std::uint8_t tile) const {
        int n = counts[tile];
        for (int i = 0; i < melds; ++i) {
            if (meldList[static_cast<size_t>(i)].tile == tile) n += meldList[static_cast<size_t>(i)].kind == STAND_PENG ? 3 : 4;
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
            for (int c = 0; c < hand.counts[t]; ++c) CGameLogical::ListInsert(player.ShouCard[t / 9], t);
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
        CGameLogical::ListInsert(list, tile);
        int fan = 0;
        if (logic_.JudgeHu(kSeat)) fan = logic_.JudgeFan(kSeat);
        logic_.ClearHuCurt(kSeat);
        CGameLogical::ListDelete(list, tile);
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

// Everything a decision needs that does not depend on the candidate.
class Model {
public:
    explicit Model(const SightedView& view) : view_(view), tune_(Tune()) {
        unseen_ = view.Unseen();
        for (std::uint8_t c : unseen_) unseenTotal_ += c;
        inPlay_ = std::max(1, view.SeatsInPlay());
        drawsLeft_ = view.wallLeft / inPlay_;
        missing_ = view.missingSuitRule ? view.OwnMissingSuit() : INVALID_CARD;
        BuildDanger();
        // exit_[k]: the stay costs of own draws k + 1, k + 2, ... (a draw j falls
        // when the wall holds wallLeft - j * inPlay tiles).
        for (int k = static_cast<int>(exit_.size()) - 1; k >= 0; --k) {
            const int wall = view.wallLeft - (k + 1) * inPlay_;
            const double next = k + 1 < static_cast<int>(exit_.size()) ? exit_[static_cast<size_t>(k + 1)] : 0.0;
            exit_[static_cast<size_t>(k)] = wall >= 0 ? next + tune_.exitPerDraw * kStayCost[std::min(wall / 8, 6)] : 0.0;
        }
        // The chance per round that another seat in play throws a given tile, per copy.
        for (std::uint8_t o = 0; o < GAME_PLAYER; ++o) {
            if (o == view.seat || view.seats[o].won) continue;
            const std::uint8_t theirMissing = view.missingSuitRule && view.seats[o].declared ? view.seats[o].missingSuit : INVALID_CARD;
            const int stage = std::min(2, view.wallLeft / 20);
            for (int t = 0; t < CARD_KINDS; ++t)
                throwRate_[static_cast<size_t>(t)] += kThrowRate[t / 9 == theirMissing ? 1 : 0][RankClass(t)][stage];
        }
    }

    int InPlay() const { return inPlay_; }
    double Danger(std::uint8_t tile) const { return danger_[tile]; }

    // What a win of this fan is worth, on average over self-drawn wins and
    // wins on a discard, `draws` own draws from now, with the later payments it ends.
    double WinValue(int fan, double draws) const {
        const double h = Points(fan);
        const double selfDrawn = (h + (view_.selfDrawAddsBase ? 6.0 : 0.0)) * (inPlay_ - 1);
        return tune_.selfDrawnShare * selfDrawn + (1 - tune_.selfDrawnShare) * h + ExitAfter(draws);
    }
    // The payments that a win `draws` own draws from now escapes: those of
    // the own draws after it.
    double ExitAfter(double draws) const {
        const long k = std::lround(draws);
        return k < 0 ? exit_[0] : k >= static_cast<long>(exit_.size()) ? 0.0 : exit_[static_cast<size_t>(k)];
    }

    // The value of a hand that holds 3m + 1 concealed tiles and waits to
    // draw, with `extraDraws` draws more than its turns give (a kong's
    // replacement). Keeps the suits other than the declared missing one, or
    // (no rule, or not declared yet) the best two suits.
    // With `skipFirst` (a win on offer being weighed), the coming discard is not counted.
    double HandValue(const Hand& hand, int extraDraws = 0, bool skipFirst = false) const {
        return HandValueDropping(hand, missing_, extraDraws, skipFirst);
    }
    double HandValueDropping(const Hand& hand, std::uint8_t missing, int extraDraws = 0, bool skipFirst = false) const {
        double best = 0;
        for (std::uint8_t drop = 0; drop < PLAYING_SUIT_COUNT; ++drop) {
            if (missing <= 2 && drop != missing) continue;
            if (hand.meldSuitMask & (1u << drop)) continue;
            const std::uint8_t a = drop == 0 ? 1 : 0;
            const std::uint8_t b = drop == 2 ? 1 : 2;
            best = std::max(best, ValueKeeping(hand, a, b, drop, extraDraws, skipFirst));
        }
        return best;
    }

    // The best discard of a hand holding 3m + 2 tiles, and the value it leaves.
    double BestDiscard(const Hand& hand, std::uint8_t* tile) const {
        *tile = INVALID_CARD;
        const bool missingFirst = HoldsMissingSuit(hand);
        std::array<double, CARD_KINDS> values;
        values.fill(-1e9);
        for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
            if (!hand.counts[t]) continue;
            // Tiles of the declared missing suit go before anything else: a
            // hand holding one can neither win nor escape the hua zhu payment.
            if (missingFirst && t / 9 != missing_) continue;
            Hand rest = hand;
            --rest.counts[t];
            values[t] = HandValue(rest) - tune_.dangerWeight * danger_[t];
        }
        // The best few are looked at one step further.
        if (tune_.lookahead > 0 && !missingFirst) {
            std::array<std::uint8_t, CARD_KINDS> order;
            for (std::uint8_t t = 0; t < CARD_KINDS; ++t) order[t] = t;
            const int top = std::clamp(static_cast<int>(tune_.lookaheadTop), 0, CARD_KINDS);
            std::partial_sort(order.begin(), order.begin() + top, order.end(),
                              [&](std::uint8_t x, std::uint8_t y) { return values[x] > values[y]; });
            lookingAhead_ = true;
            for (int i = 0; i < top; ++i) {
                const std::uint8_t t = order[static_cast<size_t>(i)];
                if (values[t] <= -1e9) break;
                Hand rest = hand;
                --rest.counts[t];
                values[t] = HandValue(rest) - tune_.dangerWeight * danger_[t];
            }
            lookingAhead_ = false;
        }
        double best = -1e9;
        for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
            if (values[t] > best) {
                best = values[t];
                *tile = t;
            }
        }
        return best;
    }

    // The exact fan of the hand plus the tile (0 when it is no win).
    int FanWith(const Hand& hand, std::uint8_t tile) const {
        Probe().Load(view_.missingSuitRule, hand, missing_);
        return Probe().FanWith(tile);
    }

private:
    bool HoldsMissingSuit(const Hand& hand) const {
        if (missing_ > 2) return false;
        for (int r = 0; r < 9; ++r) {
            if (hand.counts[static_cast<size_t>(missing_ * 9 + r)]) return true;
        }
        return false;
    }

    // The value of a ready hand over the turns left: each round another seat
    // may throw a waiting tile (taken only when that beats waiting on), then
    // the seat draws; a hand still ready when the wall runs out is paid by the
    // seats that are not. `points` is the mean win on a discard, `selfDrawn`
    // the mean self-drawn win (all payers); with `skipFirst` the coming
    // round's discard is the one being declined.
    double ReadyValue(double drawn, double thrown, double points, double selfDrawnEach, double endPoints, int draws,
                      bool skipFirst) const {
        const double draw = std::min(0.9, drawn);
        const double discard = std::min(0.9, tune_.ronRate * thrown);
        // value[j]: with j other seats still in play; when none is left the hand is over.
        const int others = inPlay_ - 1;
        double value[GAME_PLAYER] = {};
        for (int j = 1; j <= others; ++j) value[j] = tune_.readyAtEnd * endPoints;
        for (int k = draws; k >= 1; --k) {
            double next[GAME_PLAYER] = {};
            for (int j = 1; j <= others; ++j) {
                // Another seat may win this round, leaving one payer less.
                const double leave = std::min(0.9, j * otherWin_);
                const double after = leave * value[j - 1] + (1 - leave) * value[j];
                const double afterDraw = draw * (selfDrawnEach * j + ExitAfter(k)) + (1 - draw) * after;
                const double taken = std::max(points + ExitAfter(k - 1), afterDraw);
                next[j] = (k == 1 && skipFirst) ? afterDraw : discard * taken + (1 - discard) * afterDraw;
            }
            std::copy(next, next + GAME_PLAYER, value);
        }
        return value[others];
    }

    // A ready hand of 3m + 1 tiles, valued by the exact fan of every waiting
    // tile; remembered for the rest of the decision.
    double ReadyHandValue(const Hand& hand, std::uint8_t drop, const std::uint8_t* waits, int waitCount, int draws,
                          bool skipFirst) const {
        std::uint64_t key = 0;
        for (std::uint8_t c : hand.counts) key = key * 5 + c;
        key = key * 31 + static_cast<std::uint64_t>(draws) * 2 + (skipFirst ? 1 : 0);
        key ^= static_cast<std::uint64_t>(hand.melds * 7 + hand.kongs) << 58;
        Memo& slot = memo_[(key ^ (key >> 29)) % memo_.size()];
        if (slot.used && slot.key == key) return slot.value;
        const double value = ComputeReadyHandValue(hand, drop, waits, waitCount, draws, skipFirst);
        slot = {key, value, true};
        return value;
    }

    double ComputeReadyHandValue(const Hand& hand, std::uint8_t drop, const std::uint8_t* waits, int waitCount,
                                 int draws, bool skipFirst) const {
        Probe().Load(view_.missingSuitRule, hand, view_.missingSuitRule ? drop : INVALID_CARD);
        double live = 0;
        double drawn = 0;
        double valueSum = 0;
        double thrown = 0;
        double selfDrawnSum = 0;
        int bestFan = 0;
        for (int i = 0; i < waitCount; ++i) {
            const std::uint8_t t = waits[i];
            const int fan = Probe().FanWith(t);
            if (fan < view_.minFan) continue;
            live += unseen_[t];
            drawn += unseen_[t] / std::max(1.0, static_cast<double>(unseenTotal_));
            thrown += unseen_[t] * throwRate_[t];
            valueSum += unseen_[t] * Points(fan);
            selfDrawnSum += unseen_[t] * (Points(fan) + (view_.selfDrawAddsBase ? 6.0 : 0.0));
            bestFan = std::max(bestFan, fan);
        }
        if (bestFan == 0) return 0;
        const double points = live > 0 ? valueSum / live : Points(bestFan);
        const double selfDrawn = live > 0 ? selfDrawnSum / live : 0;
        return ReadyValue(drawn, thrown, points, selfDrawn, Points(bestFan), draws, skipFirst);
    }

    // The waits of a hand of 3m + 1 tiles in the frame's suits; 0 when it is not ready.
    int WaitsOf(const Hand& hand, const sighted::HandFrame& frame, std::uint8_t* waits) const {
        std::array<std::uint8_t, sighted::kRanks> counts[2];
        std::copy_n(&hand.counts[frame.suitA * 9], 9, counts[0].begin());
        std::copy_n(&hand.counts[frame.suitB * 9], 9, counts[1].begin());
        const sighted::SuitShape shapes[2] = {sighted::ShapeOfSuit(counts[0].data()), sighted::ShapeOfSuit(counts[1].data())};
        if (DistancesOf(frame, shapes[0], shapes[1]).Best() != 1) return 0;
        int n = 0;
        for (int side = 0; side < 2; ++side) {
            const std::uint8_t suit = side == 0 ? frame.suitA : frame.suitB;
            for (int r = 0; r < 9; ++r) {
                if (hand.Held(static_cast<std::uint8_t>(suit * 9 + r)) >= 4) continue;
                ++counts[side][static_cast<size_t>(r)];
                const sighted::SuitShape plus = sighted::ShapeOfSuit(counts[side].data());
                --counts[side][static_cast<size_t>(r)];
                const ShapeDistances next =
                    side == 0 ? DistancesOf(frame, plus, shapes[1]) : DistancesOf(frame, shapes[0], plus);
                if (next.d[sighted::SHAPE_SETS] == 0 || next.d[sighted::SHAPE_PAIRS] == 0)
                    waits[n++] = static_cast<std::uint8_t>(suit * 9 + r);
            }
        }
        return n;
    }

    // A hand two tiles from ready: each unseen tile that makes it ready (drawn,
    // or claimed as a pung when the hand holds a pair of it) followed by the
    // best discard leads to a ready hand, valued by its real waits.
    double LookAhead(const Hand& hand, const sighted::HandFrame& frame, std::uint8_t drop, const std::uint8_t* improving,
                     int count, int draws) const {
        const double total = std::max(1, unseenTotal_);
        double rate = 0;
        for (int i = 0; i < count; ++i) {
            const std::uint8_t t = improving[i];
            rate += unseen_[t] / total + (hand.counts[t] >= 2 ? unseen_[t] * throwRate_[t] : 0.0);
        }
        if (rate <= 0) return 0;
        rate = std::min(0.9, rate);
        // Reaching it within the draws left, after `when` rounds on average.
        const double reach = 1.0 - std::pow(1.0 - rate, draws);
        if (reach <= 0) return 0;
        double when = 0;
        for (int k = 1; k <= draws; ++k) when += k * rate * std::pow(1.0 - rate, k - 1);
        const int later = std::max(0, draws - static_cast<int>(std::lround(when / reach)));
        double weightSum = 0;
        double valueSum = 0;
        for (int i = 0; i < count; ++i) {
            const std::uint8_t t = improving[i];
            Hand plus = hand;
            ++plus.counts[t];
            const double byDraw = unseen_[t] / total;
            const double byClaim = hand.counts[t] >= 2 ? unseen_[t] * throwRate_[t] : 0.0;
            double bestReady = 0;
            for (std::uint8_t x = 0; x < CARD_KINDS; ++x) {
                if (!plus.counts[x] || x == t) continue;
                Hand rest = plus;
                --rest.counts[x];
                std::uint8_t waits[18];
                const int n = WaitsOf(rest, frame, waits);
                if (n) bestReady = std::max(bestReady, ReadyHandValue(rest, drop, waits, n, later, false));
            }
            weightSum += byDraw + byClaim;
            valueSum += (byDraw + byClaim) * bestReady;
        }
        return tune_.lookahead * reach * valueSum / weightSum;
    }

    double ValueKeeping(const Hand& hand, std::uint8_t a, std::uint8_t b, std::uint8_t drop, int extraDraws,
                        bool skipFirst) const {
        const bool pungShapes = ((static_cast<int>(tune_.shapeMask) >> sighted::SHAPE_PUNGS) & 1) ||
                                ((static_cast<int>(tune_.shapeMask) >> sighted::SHAPE_PUNGS_ONE_A) & 1) ||
                                ((static_cast<int>(tune_.shapeMask) >> sighted::SHAPE_PUNGS_ONE_B) & 1);
        const sighted::HandFrame frame{hand.melds, hand.meldSuitMask, a, b, pungShapes};
        std::array<std::uint8_t, sighted::kRanks> counts[2];
        std::copy_n(&hand.counts[a * 9], 9, counts[0].begin());
        std::copy_n(&hand.counts[b * 9], 9, counts[1].begin());
        const sighted::SuitShape shapes[2] = {sighted::ShapeOfSuit(counts[0].data()), sighted::ShapeOfSuit(counts[1].data())};
        const ShapeDistances base = DistancesOf(frame, shapes[0], shapes[1]);
        const int nearest = base.Best();
        if (nearest >= kFar) return 0;

        // The unseen tiles that bring each shape closer, and the waits of a ready hand.
        std::array<int, sighted::SHAPE_COUNT> useful{};
        std::array<std::uint8_t, 18> waits{};
        int waitCount = 0;
        std::array<std::uint8_t, 18> improving{};
        int improvingCount = 0;
        for (int side = 0; side < 2; ++side) {
            const std::uint8_t suit = side == 0 ? a : b;
            for (int r = 0; r < 9; ++r) {
                const auto t = static_cast<std::uint8_t>(suit * 9 + r);
                // A tile the seat holds all four of cannot come.
                if (hand.Held(t) >= 4) continue;
                ++counts[side][static_cast<size_t>(r)];
                const sighted::SuitShape plus = sighted::ShapeOfSuit(counts[side].data());
                --counts[side][static_cast<size_t>(r)];
                const ShapeDistances next =
                    side == 0 ? DistancesOf(frame, plus, shapes[1]) : DistancesOf(frame, shapes[0], plus);
                for (size_t s = 0; s < useful.size(); ++s) {
                    if (next.d[s] < base.d[s]) useful[s] += unseen_[t];
                }
                if (nearest == 1 && (next.d[sighted::SHAPE_SETS] == 0 || next.d[sighted::SHAPE_PAIRS] == 0))
                    waits[static_cast<size_t>(waitCount++)] = t;
                if (next.Best() < nearest && unseen_[t] > 0) improving[static_cast<size_t>(improvingCount++)] = t;
            }
        }
        const int draws = drawsLeft_ + extraDraws;
        double best = 0;

        if (nearest == 1 && waitCount > 0) best = ReadyHandValue(hand, drop, waits.data(), waitCount, draws, skipFirst);
        if (nearest == 2 && lookingAhead_) best = std::max(best, LookAhead(hand, frame, drop, improving.data(), improvingCount, draws));

        // Every other shape within reach, by its distance and useful tiles.
        const int bonusFan = hand.kongs + hand.Quads();
        for (size_t s = 0; s < useful.size(); ++s) {
            const int d = base.d[s];
            if (d <= 1 || d > nearest + kShapeSlack || d >= kFar || useful[s] == 0) continue;
            if (!((static_cast<int>(tune_.shapeMask) >> s) & 1)) continue;
            const double reach = useful[s];
            const int fan = ShapeFan(static_cast<int>(s)) + bonusFan;
            if (fan < view_.minFan) continue;
            const double penalised = s == sighted::SHAPE_SETS ? WinChance(d, reach, draws)
                                                              : FamilyWinChance(static_cast<int>(s), d, reach, draws, tune_.shapePenalty);
            const double when = std::min<double>(draws, 2.5 * d + 1.5);
            best = std::max(best, penalised * WinValue(fan, when));
        }
        return best;
    }

    // The expected cost of throwing each tile: for every other seat in play,
    // the chance it is ready, times the chance the tile is one of its waits,
    // times what its win costs.
    void BuildDanger() {
        danger_.fill(0);
        double readySum = 0;
        int readySeats = 0;
        for (std::uint8_t o = 0; o < GAME_PLAYER; ++o) {
            if (o == view_.seat) continue;
            const SightedSeat& other = view_.seats[o];
            if (other.won) continue;
            const std::uint8_t theirMissing = view_.missingSuitRule && other.declared ? other.missingSuit : INVALID_CARD;
            // The tiles this seat has thrown (the one on offer last), and how
            // many of them were outside its missing suit.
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
                    if (t > MAX_CARD_CODE) continue;
                    passed[t] = std::max<std::uint8_t>(passed[t], i + 2 >= other.discardCount ? 2 : 1);
                }
            }
            if (view_.phase == PhaseThinkingOutCard && view_.offer.nChair != o && view_.offer.nCard <= MAX_CARD_CODE)
                passed[view_.offer.nCard] = 2;
            double ready = kReadyAfter[std::min(outside, 12)];
            if (other.meldCount >= 3) ready += (1 - ready) * kThreeMeldsLift;
            readySum += ready;
            ++readySeats;
            int kongs = 0;
            for (int i = 0; i < other.meldCount; ++i) kongs += other.melds[static_cast<size_t>(i)].kind != STAND_PENG;
            const double cost = tune_.dealInCost * static_cast<double>(1 << std::min(kongs, 3));
            const int held = 13 - 3 * other.meldCount;
            const double share = std::min(1.0, held / static_cast<double>(std::max(1, unseenTotal_)));
            for (int t = 0; t < CARD_KINDS; ++t) {
                if (t / 9 == theirMissing) continue;
                double wait = kWaitChance[std::min<int>(unseen_[static_cast<size_t>(t)], 4)] * kWaitRank[RankClass(t)];
                if (thrown[static_cast<size_t>(t)]) wait *= kThrownFactor;
                if (passed[static_cast<size_t>(t)] == 2) wait *= kPassedRecentFactor;
                else if (passed[static_cast<size_t>(t)] == 1) wait *= kPassedFactor;
                if (threeAway[static_cast<size_t>(t)]) wait *= kThreeAwayFactor;
                danger_[static_cast<size_t>(t)] += ready * wait * cost;
                // A pung or kong of the tile: the seat holds two (three) of the
                // unseen copies; each unseen tile is in its hand with chance share.
                const double u = unseen_[static_cast<size_t>(t)];
                const double p2 = u >= 2 ? u * (u - 1) / 2 * share * share : 0.0;
                const double p3 = u >= 3 ? u * (u - 1) * (u - 2) / 6 * share * share * share : 0.0;
                danger_[static_cast<size_t>(t)] += p2 * tune_.feedPung + p3 * tune_.feedKong;
            }
        }
        otherWin_ = readySeats ? tune_.otherWin * readySum / readySeats : 0.0;
    }

    const SightedView& view_;
    const Tuning& tune_;
    std::array<std::uint8_t, CARD_KINDS> unseen_{};
    int unseenTotal_ = 0;
    int inPlay_ = 1;
    int drawsLeft_ = 0;
    std::uint8_t missing_ = INVALID_CARD;
    std::array<double, CARD_KINDS> danger_{};
    std::array<double, CARD_KINDS> throwRate_{};
    std::array<double, 112> exit_{};
    double otherWin_ = 0;  // chance per round that a given other seat wins
    mutable bool lookingAhead_ = false;
    struct Memo {
        std::uint64_t key = 0;
        double value = 0;
        bool used = false;
    };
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
        if (Tune().fewestSuit > 0) {
        } else if (fourteen) {
            // The dealer's fourteenth tile: the best discard after the choice.
            for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
                if (!hand.counts[t]) continue;
                Hand rest = hand;
                --rest.counts[t];
                value = std::max(value, model.HandValueDropping(rest, suit));
            }
        } else {
            value = model.HandValueDropping(hand, suit);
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

std::uint8_t RobotSighted::ChoosingCommon(const SightedView& view) {
    const bool peng = view.offers[CHOOSE_PENG] != 0;
    const bool gang = view.offers[CHOOSE_GANG] != 0;
    const bool hu = view.offers[CHOOSE_HU] != 0;
    const std::uint8_t tile = view.robbing ? view.robTile : view.offer.nCard;
    if (tile > MAX_CARD_CODE) return hu ? CLIENT_HU : CLIENT_CANCEL;
    const Model model(view);
    const Hand hand = OwnHand(view, false);
    const Tuning& tune = Tune();

    if (hu) {
        // A win on the discard, or robbing a kong (paid for every other seat in play).
        const int fan = std::max<int>(model.FanWith(hand, tile) + (view.robbing ? 1 : 0), view.minFan);
        const int payers = view.robbing ? model.InPlay() - 1 : 1;
        const double now = Points(fan) * payers + model.ExitAfter(0);
        if (now * tune.passMargin >= model.HandValue(hand, 0, true)) return CLIENT_HU;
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
        const double value = model.HandValue(after, 1) + income * tune.kongKept;
        if (value > best) answer = CLIENT_MINGGANG_C;
    }
    return answer;
}

SightedDecision RobotSighted::ChoosingCommonAfterMo(const SightedView& view) {
    const Model model(view);
    const Tuning& tune = Tune();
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
        if (now * tune.passMargin >= best) return {CLIENT_HU, 0};
    }
    const std::uint8_t missing = view.missingSuitRule ? view.OwnMissingSuit() : INVALID_CARD;
    if (view.offers[CHOOSE_PENG]) {
        // Concealed kongs: a four held outside the missing suit; every other seat in play pays 12.
        for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
            if (hand.counts[t] != 4 || t / 9 == missing) continue;
            Hand after = hand;
            after.counts[t] = 0;
            after.AddMeld(STAND_AN_GANG, t);
            const double value = model.HandValue(after, 1) + 12.0 * payers * tune.kongKept;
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
            const double value = model.HandValue(after, 1) + 6.0 * payers * tune.kongKept - robbed;
            if (value > best) {
                best = value;
                decision = {CLIENT_MINGGANG_M, meld.tile};
            }
        }
    }
    return decision;
}
