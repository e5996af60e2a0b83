// AI level 6: an opponent that weighs its choices by playing the hand out.
//
// Each decision (missing suit, discard, pung, kong, win or let pass, robbing
// a kong) is taken on what the seat can see, and nothing else. The relay
// hands it a SeatTable: a copy of the rules engine from which everything the
// seat cannot see has been wiped (the other seats' concealed tiles and held
// tiles, their waiting lists, offers and pending answers, the order of the
// wall, the tiles already drawn from it), beside the seat's SightedView.
//
// How it decides. Level 5 (RobotSighted.h) names the few candidates it ranks
// highest: its missing suit and the other two, its discard and the next two
// it ranks, and, after the seat's own draw when level 5 would discard, the
// offered wins and kongs. A claim on another seat's discard or kong, and a
// win or kong level 5 takes after the draw, are level 5's own answer: the
// play-outs' level-3 seat lets too many wins go by waiting for better ones,
// and the table pays it back for that. The unseen tiles are then dealt many times at random into the
// other hands and the wall, consistent with what the seat has seen: the
// counts of the unseen tiles, the size of each hand, and, under the
// missing-suit rule, that a seat which has thrown a tile outside its missing
// suit holds none of that suit. Every candidate is played on every deal (the
// same deals for all, so that their difference is measured on the same
// luck) to the end of the hand by the real rules engine, all four seats
// played by the quick level-3 robot, and scored by the seat's result of the
// hand. The candidate with the best mean is taken when it beats level 5's own
// choice by more than the noise of the comparison; otherwise level 5's
// choice stands.
//
// The random numbers come from a seed made of the view, so the same view
// always gives the same decision, and the number of deals is a function of
// the view, never of the clock. Nothing is shared between calls or threads.
#pragma once

#include <array>
#include <cstdint>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/RobotSighted.h"
#include "Classes/Robot/SightedView.h"

// What one seat may know of the running hand: the rules engine with every
// hidden record wiped, and the seat's view. Built fresh for each decision.
class SeatTable {
public:
    SeatTable(const CGameLogical& logic, std::uint8_t seat);

    const SightedView& View() const { return view_; }
    // The wiped copy: what the seat sees, in the rules engine's own records.
    const CGameLogical& Table() const { return table_; }
    std::uint8_t Seat() const { return view_.seat; }
    // Tiles each other seat holds hidden (its concealed tiles and a tile held
    // apart), the seats holding a tile apart, and the seats known to hold no
    // tile of their declared missing suit.
    int HiddenCount(std::uint8_t seat) const { return hidden_[seat & 3]; }
    bool HoldsApart(std::uint8_t seat) const { return heldApart_[seat & 3]; }
    bool ClearOfMissingSuit(std::uint8_t seat) const { return clearOfMissing_[seat & 3]; }
    // Copies of each tile the seat cannot see. As the view's, except that a
    // tile won by several seats at once (one discard, one robbed kong) is
    // one tile, not one per winner.
    const std::array<std::uint8_t, CARD_KINDS>& Unseen() const { return unseen_; }

private:
    SightedView view_;
    CGameLogical table_;
    int hidden_[GAME_PLAYER] = {};
    bool heldApart_[GAME_PLAYER] = {};
    bool clearOfMissing_[GAME_PLAYER] = {};
    std::array<std::uint8_t, CARD_KINDS> unseen_{};
};

class RobotPlayout {
public:
    // The suit to declare missing.
    static std::uint8_t DingQue(const SeatTable& table);
    // The answer to another seat's discard or added kong: CLIENT_HU,
    // CLIENT_MINGGANG_C, CLIENT_PENG or CLIENT_CANCEL, only among the offers.
    static std::uint8_t ChoosingCommon(const SeatTable& table);
    // The answer after the seat's own draw, among its offers and discards.
    static SightedDecision ChoosingCommonAfterMo(const SeatTable& table);
    // The hand index of the tile to discard.
    static std::uint8_t ChoosingOutCard(const SeatTable& table);

    // One candidate of a decision: the command and its payload byte.
    struct Candidate {
        std::uint8_t command;
        std::uint8_t byte0;
    };
    static constexpr int kMaxCandidates = 8;
    // What a decision weighed: its candidates (level 5's choice first), the
    // deals played, each candidate's mean result, and the one taken.
    struct Weighing {
        int count = 0;
        Candidate candidates[kMaxCandidates]{};
        double mean[kMaxCandidates]{};
        int deals = 0;
        int chosen = 0;
    };
    // The decision the seat faces now, weighed (for tests and tools).
    static Weighing Weigh(const SeatTable& table);
    // One deal of the unseen tiles on the table, from the seed: the rules
    // engine ready to play on from the decision. False when none fits.
    static bool DealUnseen(const SeatTable& table, std::uint64_t seed, CGameLogical* out);
    // The seed of a decision made on this view: every field of it, so that
    // the same view always gets the same deals and another view other ones.
    static std::uint64_t ViewSeed(const SightedView& view);
};
