/*
 * Plays a recorded hand through the real rules engine, one command at a time, and notes what a
 * viewer needs to show. GoTo picks the step, Deal sets up the start position and Forward feeds the
 * next command. Forward also leaves the step's calls, the new winners and the way the last claim
 * ended, which DisplayedPlayers and OfferOnTable combine with the engine's state.
 */
#include "Classes/Data/HandReplay.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

HandReplay::HandReplay(HandRecord record)
    : record_(std::move(record)), store_(engine::SettingsStore::OpenInMemory()) {
    Deal();
}

HandReplay::~HandReplay() = default;

// Builds a new engine and clears all per-step notes. Store and host are attached before OnInit and
// the deal, so they are in place for both.
void HandReplay::Deal() {
    logic_ = std::make_unique<CGameLogical>();
    logic_->SetSettingsStore(store_.get());
    logic_->SetHost(&host_);
    logic_->OnInit(record_.missingSuit, record_.threeFan, record_.selfDrawAddsBase,
                   record_.everyonePaysKongs ? GFXY_JIAJIAYOU : GFXY_CHENGBAO);
    logic_->StartHandWithWall(std::span<const std::uint8_t, ALL_CARD_COUNT>(record_.wall),
                              static_cast<std::uint8_t>(record_.dealer & 3));
    step_ = 0;
    refused_ = 0;
    phaseBefore_ = PhaseNone;
    claimCommand_ = 0;
    wonTileShownBy_.fill(INVALID_CHAIR);
    won_.fill(false);
    calls_.clear();
}

void HandReplay::Forward() {
    // Needs step_ below the command count, which the clamp in GoTo ensures. The step counts even
    // when the engine refuses the command, so GoTo's loop still ends.
    const HandRecord::Command& command = record_.commands[step_++];
    calls_.clear();
    const std::int32_t phaseBefore = logic_->sysPhase;
    const int logicOvers = host_.logicOvers;
    std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {command.byte0};
    if (!logic_->OnGameMessage(command.seat, command.command, payload, COMMAND_PAYLOAD_SIZE)) {
        ++refused_;
        engine::DebugLog("HandReplay: step %d (command %d of seat %d) is refused by the rules engine", step_,
                         command.command, command.seat);
        return;
    }
    if (command.command == CLIENT_ANGANG || command.command == CLIENT_MINGGANG_M)
        calls_.push_back({command.seat, command.command});
    // Compared with the count taken before the message, so only a change made by this step is
    // noted.
    if (host_.logicOvers != logicOvers) {
        phaseBefore_ = phaseBefore;
        claimCommand_ = logic_->m_nClaimCmd;
        // A claim resolved on a discard: the claimer is the seat to act now.
        if (phaseBefore == PhaseChoosing && (claimCommand_ == CLIENT_PENG || claimCommand_ == CLIENT_MINGGANG_C))
            calls_.push_back({logic_->m_nCurrentChair, claimCommand_});
    }
    // New winners of this step, in seat order: of several winners on one
    // discard, the first shows the tile.
    const HU_CURT* records = logic_->GetHuCurt();
    std::uint8_t newWinners[GAME_PLAYER] = {};
    int newCount = 0;
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        const HU_CURT& record = records[seat];
        // won_ lets a seat through once per deal, so a win is not called again on later steps.
        if (won_[seat] || (record.nState != HU_ZIMO && record.nState != HU_DIANPAO)) continue;
        const std::uint8_t shownBy = WonTileShownBy(records, newWinners, newCount, seat);
        newWinners[newCount++] = seat;
        wonTileShownBy_[seat] = shownBy;
        won_[seat] = true;
        calls_.push_back({seat, CLIENT_HU});
    }
}

// Names the seat that shows the winning tile. If seats 1 and 3 win on the same discard, seat 1
// finds no earlier winner and answers 1; seat 3 finds seat 1 and answers 1 too, so
// DisplayedPlayers blanks seat 3's nMoCard.
std::uint8_t WonTileShownBy(const HU_CURT* records, const std::uint8_t* earlier, int count, std::uint8_t seat) {
    const HU_CURT& record = records[seat];
    if (record.nState != HU_DIANPAO) return seat;
    for (int k = 0; k < count; ++k) {
        const HU_CURT& first = records[earlier[k]];
        if (first.nState == HU_DIANPAO && first.nHuCard == record.nHuCard) return earlier[k];
    }
    return seat;
}

void HandReplay::GoTo(int step) {
    step = std::clamp(step, 0, StepCount());
    // Commands cannot be undone, so going from step 10 to 7 deals again and plays seven commands.
    if (step < step_) Deal();
    while (step_ < step) Forward();
}

std::array<PLAYER_DATA, GAME_PLAYER> HandReplay::DisplayedPlayers() const {
    std::array<PLAYER_DATA, GAME_PLAYER> players;
    // Works on a copy, so blanking a tile below does not alter the engine's own data.
    std::memcpy(players.data(), logic_->GetPlayerData(), sizeof(PLAYER_DATA) * GAME_PLAYER);
    for (int seat = 0; seat < GAME_PLAYER; ++seat) {
        const std::uint8_t shownBy = wonTileShownBy_[seat];
        if (players[seat].nState == PLAYER_HU && shownBy != INVALID_CHAIR && shownBy != seat)
            players[seat].nMoCard = INVALID_CARD;
    }
    return players;
}

bool HandReplay::OfferOnTable() const {
    const OUTED_CARD offer = logic_->m_OutCard;
    if (offer.nCard > MAX_CARD_CODE || offer.nChair >= GAME_PLAYER) return false;
    // A discard that was won is no longer on offer once the set is over, although m_OutCard may
    // still hold it.
    return !(logic_->sysPhase == PhaseSetOver && phaseBefore_ == PhaseChoosing && claimCommand_ == CLIENT_HU);
}
