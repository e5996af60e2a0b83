#include "Classes/Robot/RobotPlayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "Classes/Logic/LogicHost.h"
#include "Classes/Robot/RobotRelay.h"
#include "engine/base/Log.h"

namespace {

// ---- How much is played. A decision plays about kRolloutBudget hands'
// worth of draws: the deals are that budget shared among the candidates,
// each deal as long as the draws left in the wall (plus a few commands of
// claims and the end), between kMinDeals and kMaxDeals. At the start of a
// hand one play-out costs about 30 µs on one core, so a decision of three
// candidates stays within a few milliseconds at the median.
constexpr int kRolloutBudget = 540;
constexpr int kMinDeals = 48;
constexpr int kMaxDeals = 400;
// The discards of level 5's ranking that are played out.
constexpr int kDiscardCandidates = 3;
// A candidate replaces level 5's choice only when its mean beats it by this
// many standard errors of their difference over the same deals.
constexpr double kSwitchMargin = 2.0;
// The quick robot that plays every seat in a play-out.
constexpr std::uint8_t kRolloutLevel = 3;
// A play-out that has not ended after this many commands never will.
constexpr int kMaxCommands = 1000;

// The host of the play-outs: nobody listens.
class QuietHost : public GameLogicHost {
public:
    void OnLogicOver() override {}
    void OnGetExCard() override {}
};

// SplitMix64: small, fast and good enough for shuffling deals.
class Random64 {
public:
    explicit Random64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t x = (state_ += 0x9e3779b97f4a7c15ull);
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    }
    // 0 to n - 1 (the top 32 bits scaled; the bias is far below what a deal could show).
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(((Next() >> 32) * n) >> 32); }

private:
    std::uint64_t state_;
};

// FNV-1a over the bytes of each value given.
class ViewHash {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ull;
    }
    template <typename T>
    void Value(const T& value) {
        Add(&value, sizeof value);
    }
    std::uint64_t Get() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The seed of a decision: every field of the view, one by one (never the
// padding between them).
std::uint64_t SeedOf(const SightedView& view) {
    ViewHash h;
    h.Value(view.missingSuitRule);
    h.Value(view.minFan);
    h.Value(view.selfDrawAddsBase);
    h.Value(view.everyonePaysKongs);
    h.Value(view.phase);
    h.Value(view.dealer);
    h.Value(view.currentSeat);
    h.Value(view.wallLeft);
    h.Value(view.offer.nChair);
    h.Value(view.offer.nCard);
    h.Value(view.robbing);
    h.Value(view.robTile);
    h.Value(view.robSeat);
    h.Value(view.seat);
    h.Add(view.concealed.data(), view.concealed.size());
    h.Value(view.drawn);
    h.Add(view.offers.data(), view.offers.size());
    for (const SightedSeat& one : view.seats) {
        h.Value(one.meldCount);
        for (int i = 0; i < one.meldCount; ++i) {
            h.Value(one.melds[static_cast<size_t>(i)].kind);
            h.Value(one.melds[static_cast<size_t>(i)].tile);
            h.Value(one.melds[static_cast<size_t>(i)].from);
        }
        h.Value(one.discardCount);
        h.Add(one.discards.data(), one.discardCount);
        h.Value(one.declared);
        h.Value(one.missingSuit);
        h.Value(one.won);
        h.Value(one.winningTile);
    }
    return h.Get();
}

void EmptyLists(PLAYER_DATA& player) {
    for (auto& list : player.ShouCard) {
        std::memset(list, INVALID_CARD, CARD_LIST_SIZE);
        list[0] = 0;
    }
}

// The seat has thrown a tile outside its declared missing suit, so (as every
// seat throws that suit first) it holds none of it.
bool ThrewOutsideMissingSuit(const SightedView& view, std::uint8_t seat) {
    const SightedSeat& one = view.seats[seat];
    if (!view.missingSuitRule || !one.declared || one.missingSuit > 2) return false;
    for (int i = 0; i < one.discardCount; ++i) {
        const std::uint8_t t = one.discards[static_cast<size_t>(i)];
        if (t <= MAX_CARD_CODE && t / 9 != one.missingSuit) return true;
    }
    return view.offer.nChair == seat && view.offer.nCard <= MAX_CARD_CODE && view.offer.nCard / 9 != one.missingSuit;
}

}  // namespace

SeatTable::SeatTable(const CGameLogical& logic, std::uint8_t seat) : table_(logic) {
    seat &= 3;
    view_ = BuildSightedView(table_, seat);
    static QuietHost quiet;  // keeps no state: one for every thread
    table_.SetHost(&quiet);
    table_.SetSettingsStore(nullptr);
    table_.Random().SetSeed(0);

    for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) {
        if (s == seat) continue;
        PLAYER_DATA& player = table_.GetPlayerData()[s];
        const bool won = table_.m_bHu[s] != 0;
        // A winner's nMoCard shows its winning tile; anyone else's is hidden.
        heldApart_[s] = !won && player.nMoCard <= MAX_CARD_CODE;
        if (!won) player.nMoCard = INVALID_CARD;
        hidden_[s] = player.nShouCount + (heldApart_[s] ? 1 : 0);
        EmptyLists(player);
        std::memset(table_.GetHuList(s), 0, HU_LIST_SIZE);
        std::memset(table_.GetChooseBuf(s), 0, CHOOSE_BUF_SIZE);
        if (!won) {
            table_.ClearHuCurt(s);
            // Whether it is weighing an offer is its own affair.
            if (player.nState == PLAYER_CHOOSING) player.nState = PLAYER_IDLE;
            player.bCanChoose = 1;
        }
        clearOfMissing_[s] = ThrewOutsideMissingSuit(view_, s);
    }
    // Winners of one discard or one robbed kong share its tile, which the
    // view counts once per winner; the hidden places (the other hands and the
    // wall) say how many such shares there are. Two wins of one tile on two
    // discards of one seat look alike, so only as many copies as the places
    // lack are given back.
    unseen_ = view_.Unseen();
    int places = ALL_CARD_COUNT - std::min<int>(table_.m_nCountAllot, ALL_CARD_COUNT);
    for (int count : hidden_) places += count;
    int lacking = places;
    for (std::uint8_t c : unseen_) lacking -= c;
    const HU_CURT* wins = table_.GetHuCurt();
    auto robbed = [&](const HU_CURT& win) {
        const int methods = std::min<int>(win.nMethodCount, MAX_HU_METHOD);
        return std::find(win.nMethod, win.nMethod + methods, METHOD_QIANG_GANG) != win.nMethod + methods;
    };
    for (std::uint8_t a = 0; a < GAME_PLAYER && lacking > 0; ++a) {
        const HU_CURT& win = wins[a];
        if (!table_.m_bHu[a] || win.nPayerCount == 0 || win.nHuCard > MAX_CARD_CODE) continue;
        if (win.nState != HU_DIANPAO && !robbed(win)) continue;
        for (std::uint8_t b = 0; b < a; ++b) {
            const HU_CURT& other = wins[b];
            if (table_.m_bHu[b] && other.nState == win.nState && other.nHuCard == win.nHuCard &&
                other.nPayerCount > 0 && other.nPayer[0] == win.nPayer[0] && unseen_[win.nHuCard] < 4) {
                ++unseen_[win.nHuCard];
                --lacking;
                break;
            }
        }
    }
    // The answers given so far in a claim phase are the other seats' own.
    table_.m_nBestChair = INVALID_CHAIR;
    table_.m_nClaimCmd = 0;
    table_.m_nWinnerCount = 0;
    std::memset(table_.m_nWinners, INVALID_CHAIR, sizeof table_.m_nWinners);
    // The wall: drawn tiles and the order of the rest are unknown.
    std::memset(table_.GetCardBuf(), INVALID_CARD, CARD_BUF_SIZE);
}

namespace {

// One deal of the unseen tiles, ready to play from the decision on.
class Deal {
public:
    // False when the unseen tiles do not fit the hidden places (the view
    // does not add up); no deal is made then.
    static bool Make(const SeatTable& seat, Random64& random, CGameLogical* out) {
        // Seats held to two suits take their tiles first, in the order of a
        // shuffle; near the end of the wall that greedy order can leave a seat
        // short when another took what it needed, and a new shuffle is tried.
        for (int attempt = 0; attempt < kDealAttempts; ++attempt) {
            switch (Try(seat, random, out)) {
            case Outcome::Dealt:
                return true;
            case Outcome::Impossible:
                return false;
            case Outcome::Short:
                break;
            }
        }
        return false;
    }

private:
    static constexpr int kDealAttempts = 12;
    enum class Outcome { Dealt, Short, Impossible };

    static Outcome Try(const SeatTable& seat, Random64& random, CGameLogical* out) {
        const SightedView& view = seat.View();
        const std::array<std::uint8_t, CARD_KINDS>& unseen = seat.Unseen();
        std::array<std::uint8_t, ALL_CARD_COUNT> pool{};
        int n = 0;
        for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
            for (int c = 0; c < unseen[t]; ++c) pool[static_cast<size_t>(n++)] = t;
        }
        const CGameLogical& table = seat.Table();
        const int wall = ALL_CARD_COUNT - std::min<int>(table.m_nCountAllot, ALL_CARD_COUNT);
        int places = wall;
        for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) places += seat.HiddenCount(s);
        if (places != n) return Outcome::Impossible;
        for (int i = n - 1; i > 0; --i) std::swap(pool[static_cast<size_t>(i)], pool[random.Below(static_cast<std::uint32_t>(i + 1))]);

        *out = table;
        std::array<bool, ALL_CARD_COUNT> taken{};
        std::array<std::uint8_t, 16> hand{};
        // Seats known to hold none of their missing suit first, from the
        // tiles of the other suits; then the rest, in the order of the pool.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) {
                const bool cleared = seat.ClearOfMissingSuit(s);
                if (s == seat.Seat() || cleared != (pass == 0)) continue;
                const std::uint8_t missing = cleared ? view.seats[s].missingSuit : INVALID_CARD;
                int got = 0;
                for (int i = 0; i < n && got < seat.HiddenCount(s); ++i) {
                    if (taken[static_cast<size_t>(i)] || pool[static_cast<size_t>(i)] / 9 == missing) continue;
                    taken[static_cast<size_t>(i)] = true;
                    hand[static_cast<size_t>(got++)] = pool[static_cast<size_t>(i)];
                }
                if (got < seat.HiddenCount(s)) return Outcome::Short;
                PLAYER_DATA& player = out->GetPlayerData()[s];
                const int concealed = got - (seat.HoldsApart(s) ? 1 : 0);
                for (int i = 0; i < concealed; ++i) CGameLogical::ListInsert(player.ShouCard[hand[static_cast<size_t>(i)] / 9], hand[static_cast<size_t>(i)]);
                if (seat.HoldsApart(s)) player.nMoCard = hand[static_cast<size_t>(concealed)];
                if (!out->m_bHu[s]) out->SetHuList(s);
            }
        }
        std::uint8_t* buffer = out->GetCardBuf();
        int at = table.m_nCountAllot;
        for (int i = 0; i < n; ++i) {
            if (!taken[static_cast<size_t>(i)]) buffer[at++] = pool[static_cast<size_t>(i)];
        }
        return Reopen(view, out) ? Outcome::Dealt : Outcome::Impossible;
    }

    // A claim phase is opened afresh on the deal: the other seats' offers
    // and answers depend on their hands.
    static bool Reopen(const SightedView& view, CGameLogical* game) {
        if (view.phase != PhaseChoosing) return true;
        const std::uint8_t me = view.seat;
        if (game->m_bRobGang) {
            // An added kong being answered: every other seat waiting on its tile may rob it.
            const std::uint8_t tile = game->m_nRobCard;
            const std::uint8_t maker = game->m_nRobChair;
            if (tile > MAX_CARD_CODE) return false;
            for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) {
                if (s == me || s == maker || game->m_bHu[s] || !game->IsInHuList(s, tile)) continue;
                PLAYER_DATA& player = game->GetPlayerData()[s];
                std::uint8_t* list = player.ShouCard[tile / 9];
                CGameLogical::ListInsert(list, tile);
                if (game->JudgeHu(s)) {
                    HU_CURT& record = game->GetHuCurt()[s];
                    if (record.nMethodCount < MAX_HU_METHOD) record.nMethod[record.nMethodCount++] = METHOD_QIANG_GANG;
                    if (game->JudgeFan(s) >= game->m_nMinFan) {
                        game->GetChooseBuf(s)[CHOOSE_HU] = 1;
                        player.nState = PLAYER_CHOOSING;
                    }
                }
                game->ClearHuCurt(s);
                CGameLogical::ListDelete(list, tile);
            }
            return true;
        }
        // A discard being answered: it is thrown again on the deal, so that
        // the rules engine makes every seat its offers.
        const std::uint8_t discarder = game->m_OutCard.nChair;
        const std::uint8_t tile = game->m_OutCard.nCard;
        if (discarder >= GAME_PLAYER || discarder == me || tile > MAX_CARD_CODE) return false;
        PLAYER_DATA& player = game->GetPlayerData()[discarder];
        player.nMoCard = tile;
        player.nState = PLAYER_OUTCARD;
        std::memset(game->GetChooseBuf(me), 0, CHOOSE_BUF_SIZE);
        game->m_OutCard = {INVALID_CHAIR, INVALID_CARD};
        game->sysPhase = PhaseThinkingOutCard;
        game->m_nCurrentChair = discarder;
        const std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {13};
        if (!game->OnGameMessage(discarder, CLIENT_OUTCARD, payload, COMMAND_PAYLOAD_SIZE)) return false;
        // The seat's own offers are what it sees: they come out the same.
        return game->sysPhase == PhaseChoosing &&
               std::equal(view.offers.begin(), view.offers.end(), game->GetChooseBuf(me));
    }
};

// Plays the deal to the end with the candidate as the seat's next command;
// answers the seat's result of the hand.
double PlayOut(CGameLogical& game, std::uint8_t seat, const RobotPlayout::Candidate& first) {
    const std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {first.byte0};
    if (!game.OnGameMessage(seat, first.command, payload, COMMAND_PAYLOAD_SIZE)) return -1e6;
    RobotRelay relay(game);
    for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) relay.SetRobot(s, kRolloutLevel);
    for (int commands = 0; game.sysPhase != PhaseSetOver && commands < kMaxCommands; ++commands) {
        const std::optional<RelayMove> move = relay.Decide();
        if (!move || !relay.Send(*move)) break;
    }
    return static_cast<double>(game.GetScore()[seat].lScore);
}

// The candidates of the decision the seat faces, level 5's choice first.
int Candidates(const SeatTable& table, RobotPlayout::Candidate* out) {
    const SightedView& view = table.View();
    const CGameLogical& logic = table.Table();
    int n = 0;
    auto add = [&](std::uint8_t command, std::uint8_t byte0) {
        for (int i = 0; i < n; ++i) {
            if (out[i].command == command && out[i].byte0 == byte0) return;
        }
        if (n < RobotPlayout::kMaxCandidates) out[n++] = {command, byte0};
    };
    auto addDiscards = [&] {
        std::uint8_t tiles[kDiscardCandidates];
        const int count = RobotSighted::RankedDiscards(view, tiles, kDiscardCandidates);
        for (int i = 0; i < count; ++i) add(CLIENT_OUTCARD, view.HandIndexOf(tiles[i]));
    };
    switch (view.phase) {
    case PhaseDingQue: {
        add(CLIENT_DINGQUE, RobotSighted::DingQue(view));
        for (std::uint8_t suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) add(CLIENT_DINGQUE, suit);
        break;
    }
    case PhaseChoosing:
        // Claims are level 5's: the play-outs' own seat, played at level 3,
        // lets discards go by to wait for self-drawn wins and scores worse
        // for it at the table than level 5's answer does.
        add(RobotSighted::ChoosingCommon(view), 0);
        break;
    case PhaseThinkingOutCard: {
        const SightedDecision first = RobotSighted::ChoosingCommonAfterMo(view);
        const bool choosing = view.offers[CHOOSE_PENG] || view.offers[CHOOSE_GANG] || view.offers[CHOOSE_HU];
        if (!choosing) {
            add(CLIENT_OUTCARD, RobotSighted::ChoosingOutCard(view));
            addDiscards();
            break;
        }
        add(first.command, first.command == CLIENT_HU ? 0 : first.byte0);
        // A win or kong level 5 takes after the draw stands, for the same
        // reason; when it discards instead, the offers are weighed against
        // its discards.
        if (first.command != CLIENT_OUTCARD) break;
        if (view.offers[CHOOSE_HU]) add(CLIENT_HU, 0);
        for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
            if (view.offers[CHOOSE_PENG] && logic.CanAnGang(view.seat, t)) add(CLIENT_ANGANG, t);
            if (view.offers[CHOOSE_GANG] && logic.CanWanGang(view.seat, t)) add(CLIENT_MINGGANG_M, t);
        }
        addDiscards();
        break;
    }
    default:
        break;
    }
    return n;
}

}  // namespace

RobotPlayout::Weighing RobotPlayout::Weigh(const SeatTable& table) {
    Weighing w;
    w.count = Candidates(table, w.candidates);
    if (w.count <= 1) return w;

    const SightedView& view = table.View();
    const int length = view.wallLeft / std::max(1, view.SeatsInPlay()) * GAME_PLAYER + 12;
    w.deals = std::clamp(kRolloutBudget * 56 / (w.count * length), kMinDeals, kMaxDeals);

    // The play-outs' lines would bury the real ones.
    engine::LogMute mute;
    Random64 random(SeedOf(view));
    std::array<double, kMaxCandidates> sum{};
    std::array<double, kMaxCandidates> diffSum{};
    std::array<double, kMaxCandidates> diffSquares{};
    CGameLogical dealt;
    CGameLogical game;
    int played = 0;
    for (int d = 0; d < w.deals; ++d) {
        if (!Deal::Make(table, random, &dealt)) continue;
        ++played;
        double first = 0;
        for (int c = 0; c < w.count; ++c) {
            game = dealt;
            const double result = PlayOut(game, view.seat, w.candidates[c]);
            sum[static_cast<size_t>(c)] += result;
            if (c == 0) first = result;
            const double diff = result - first;
            diffSum[static_cast<size_t>(c)] += diff;
            diffSquares[static_cast<size_t>(c)] += diff * diff;
        }
    }
    w.deals = played;
    if (played == 0) return w;
    for (int c = 0; c < w.count; ++c) w.mean[c] = sum[static_cast<size_t>(c)] / played;
    // Level 5's choice stands unless another beats it clearly on the same deals.
    double best = 0;
    for (int c = 1; c < w.count; ++c) {
        const double mean = diffSum[static_cast<size_t>(c)] / played;
        const double variance = std::max(0.0, diffSquares[static_cast<size_t>(c)] / played - mean * mean);
        const double error = std::sqrt(variance / std::max(1, played - 1));
        if (mean > best && mean > kSwitchMargin * error) {
            best = mean;
            w.chosen = c;
        }
    }
    return w;
}

bool RobotPlayout::DealUnseen(const SeatTable& table, std::uint64_t seed, CGameLogical* out) {
    Random64 random(seed);
    return Deal::Make(table, random, out);
}

std::uint8_t RobotPlayout::DingQue(const SeatTable& table) {
    const Weighing w = Weigh(table);
    return w.count ? w.candidates[w.chosen].byte0 : RobotSighted::DingQue(table.View());
}

std::uint8_t RobotPlayout::ChoosingCommon(const SeatTable& table) {
    const Weighing w = Weigh(table);
    return w.count ? w.candidates[w.chosen].command : RobotSighted::ChoosingCommon(table.View());
}

SightedDecision RobotPlayout::ChoosingCommonAfterMo(const SeatTable& table) {
    const Weighing w = Weigh(table);
    if (!w.count) return RobotSighted::ChoosingCommonAfterMo(table.View());
    return {w.candidates[w.chosen].command, w.candidates[w.chosen].byte0};
}

std::uint8_t RobotPlayout::ChoosingOutCard(const SeatTable& table) {
    const Weighing w = Weigh(table);
    if (!w.count || w.candidates[w.chosen].command != CLIENT_OUTCARD) return RobotSighted::ChoosingOutCard(table.View());
    return w.candidates[w.chosen].byte0;
}

std::uint64_t RobotPlayout::ViewSeed(const SightedView& view) { return SeedOf(view); }
