/*
 * Turns the open question of the rules engine into a single command for a computer seat. Decide
 * switches on the phase, picks the seat and gets its answer through DingQueOf, AfterDraw, Discard
 * or a claim choice, each of which branches on the seat's level. Nothing is submitted until Send,
 * so a caller alternates the two until Decide has no move left. WaitingSeat walks the same phases
 * for the seats no robot plays. All of them read the one engine held by reference, which must
 * outlive the relay.
 */
#include "Classes/Robot/RobotRelay.h"

#include "Classes/Logic/KongCards.h"
#include "Classes/Robot/RobotPlayout.h"
#include "Classes/Robot/RobotSighted.h"

// A seat number out of range is ignored. The Robot is given a pointer to the shared engine, so
// later decisions follow the hand as it runs.
void RobotRelay::SetRobot(std::uint8_t seat, std::uint8_t level) {
    if (seat >= GAME_PLAYER) return;
    isRobot_[seat] = true;
    robots_[seat].Init(&logic_, seat);
    robots_[seat].SetAILevel(level);
}

bool RobotRelay::WaitsOnClaim(std::uint8_t seat) const {
    // The current seat's offers belong to its own draw and are answered through AfterDraw; a seat
    // that has already won makes no claims.
    if (seat == logic_.m_nCurrentChair || logic_.m_bHu[seat]) return false;
    const CGameLogical& logic = logic_;
    const std::uint8_t* offers = logic.GetChooseBuf(seat);
    return logic.GetPlayerData()[seat].nState == PLAYER_CHOOSING && (offers[1] || offers[2] || offers[3]);
}

std::optional<std::uint8_t> RobotRelay::WaitingSeat() const {
    const CGameLogical& logic = logic_;
    switch (logic.sysPhase) {
    case PhaseDingQue:
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            if (!logic.GetDingQue()[seat].bDone && !IsRobot(seat)) return seat;
        }
        return std::nullopt;
    case PhaseThinkingOutCard:
        if (IsRobot(logic.m_nCurrentChair)) return std::nullopt;
        return logic.m_nCurrentChair;
    case PhaseChoosing:
        // Robot seats with open claims are skipped, not waited for: with seats 0 and 2 both
        // claiming and only seat 0 a robot, this returns 2 while Decide answers for seat 0.
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            if (WaitsOnClaim(seat) && !IsRobot(seat)) return seat;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::uint8_t RobotRelay::DingQueOf(std::uint8_t seat) {
    // Wraps the number into 0 to 3, so 5 is read as seat 1. Whether the seat was made a robot is
    // not checked here.
    seat &= 3;
    if (IsPlayout(seat)) return RobotPlayout::DingQue(SeatTable(logic_, seat));
    if (IsSighted(seat)) return RobotSighted::DingQue(BuildSightedView(logic_, seat));
    return robots_[seat].DingQue();
}

RelayMove RobotRelay::Discard(std::uint8_t seat) {
    if (IsPlayout(seat)) return {seat, CLIENT_OUTCARD, RobotPlayout::ChoosingOutCard(SeatTable(logic_, seat))};
    if (IsSighted(seat)) return {seat, CLIENT_OUTCARD, RobotSighted::ChoosingOutCard(BuildSightedView(logic_, seat))};
    // The decision runs on a scratch copy, as the table controller does.
    Robot scratch = robots_[seat];
    // The choice is left inside the Robot, so it must be read from the same copy that made it; the
    // stored robot keeps its state.
    scratch.ChoosingOutCard();
    return {seat, CLIENT_OUTCARD, scratch.SelectedIndex()};
}

RelayMove RobotRelay::AfterDraw(std::uint8_t seat) {
    if (IsPlayout(seat)) {
        const SightedDecision decision = RobotPlayout::ChoosingCommonAfterMo(SeatTable(logic_, seat));
        return {seat, decision.command, decision.byte0};
    }
    if (IsSighted(seat)) {
        const SightedDecision decision = RobotSighted::ChoosingCommonAfterMo(BuildSightedView(logic_, seat));
        return {seat, decision.command, decision.byte0};
    }
    const std::uint8_t* offers = logic_.GetChooseBuf(seat);
    const bool wanGang = offers[CHOOSE_GANG] != 0;
    Robot scratch = robots_[seat];
    // After the seat's own draw the pung slot of the offers stands for a concealed kong and the
    // kong slot for an added one.
    const std::uint8_t answer = scratch.ChoosingCommonAfterMo(offers[CHOOSE_PENG] != 0, wanGang, offers[CHOOSE_HU] != 0);
    switch (answer) {
    case CLIENT_HU:
        return {seat, CLIENT_HU, 0};
    case CLIENT_ANGANG:
    case CLIENT_MINGGANG_M: {
        // Concealed or added kong is decided from the melds, as for the human seat.
        const std::uint8_t tile = scratch.SelectedCard();
        // Both conditions must hold, whichever kong command the robot named: with no added kong on
        // offer, even CLIENT_MINGGANG_M goes out as CLIENT_ANGANG.
        const bool added = wanGang && KongCards::IsWangGangCard(tile, logic_.GetStandCard()[seat]);
        return {seat, added ? CLIENT_MINGGANG_M : CLIENT_ANGANG, tile};
    }
    default:
        // A discard: of the selected index when the answer chose one, else by
        // the discard choice (the rules engine puts a seat in the choosing
        // state only with an offer, so that fallback is a guard).
        if (scratch.SelectedIndex() != INVALID_CARD && scratch.SelectedIndex() <= 13)
            return {seat, CLIENT_OUTCARD, scratch.SelectedIndex()};
        // Starts again from a fresh copy of the stored robot, not from the scratch used above.
        return Discard(seat);
    }
}

std::optional<RelayMove> RobotRelay::Decide() {
    const CGameLogical& logic = logic_;
    switch (logic.sysPhase) {
    case PhaseDingQue:
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            if (!logic.GetDingQue()[seat].bDone && IsRobot(seat))
                return RelayMove{seat, CLIENT_DINGQUE, DingQueOf(seat)};
        }
        return std::nullopt;
    case PhaseThinkingOutCard: {
        const std::uint8_t seat = logic.m_nCurrentChair;
        if (!IsRobot(seat) || logic.m_bHu[seat]) return std::nullopt;
        const std::uint8_t* offers = logic.GetChooseBuf(seat);
        // The choosing state alone is not enough: with all three offers zero the seat simply
        // discards.
        if (logic.GetPlayerData()[seat].nState == PLAYER_CHOOSING && (offers[1] || offers[2] || offers[3]))
            return AfterDraw(seat);
        return Discard(seat);
    }
    case PhaseChoosing:
        // One seat at a time; the caller sends it and asks again, so the phase
        // is read afresh before every answer.
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            if (!WaitsOnClaim(seat) || !IsRobot(seat)) continue;
            if (IsPlayout(seat)) return RelayMove{seat, RobotPlayout::ChoosingCommon(SeatTable(logic_, seat)), 0};
            if (IsSighted(seat)) return RelayMove{seat, RobotSighted::ChoosingCommon(BuildSightedView(logic_, seat)), 0};
            const std::uint8_t* offers = logic.GetChooseBuf(seat);
            const std::uint8_t answer = robots_[seat].ChoosingCommon(offers[CHOOSE_PENG] != 0, offers[CHOOSE_GANG] != 0,
                                                                     offers[CHOOSE_HU] != 0);
            // A claim concerns the tile already on the table, so byte 0 carries nothing.
            return RelayMove{seat, answer, 0};
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

int RobotRelay::Send(const RelayMove& move) {
    // The remaining payload bytes are zero-initialized.
    std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {move.byte0};
    return logic_.OnGameMessage(move.seat, move.command, payload, COMMAND_PAYLOAD_SIZE);
}
