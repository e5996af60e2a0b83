// Hand flow and the command protocol of CGameLogical: the start of a hand,
// the missing-suit phase, the draw, the discard, the command dispatch and the
// end of the hand. Every command is checked at the door: a bad seat, command,
// tile or index is logged and changes nothing.
#include <algorithm>
#include <cstring>

#include "Classes/Logic/ClaimCount.h"
#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/ListSteps.h"
#include "engine/base/Log.h"

using engine::DebugLog;

// Next() % 4 gives a seat from 0 to 3. No tile is dealt here; the dealer is just stored in
// m_nBanker, which OnSceneStatusToPlaying uses as it finds it.
void CGameLogical::OnTableStatusToPlaying() { m_nBanker = static_cast<std::uint8_t>(m_Random.Next() % 4); }

int CGameLogical::OnSceneStatusToPlaying(int p, int q) {
    DebugLog("OnSceneStatusToPlaying()运行了");
    InitData();
    DealAllCardEx(p, q);
    if (m_bDingQue) sysPhase = PhaseDingQue;
    else SceneStatusToPhasePlaying();
    return 1;
}

// The dealer is stored before OnSceneStatusToPlaying runs InitData, so the choice holds as long as
// InitData leaves m_nBanker alone.
int CGameLogical::StartHand(std::uint8_t dealer, int p, int q) {
    m_nBanker = dealer;
    return OnSceneStatusToPlaying(p, q);
}

// Puts the caller's tiles in m_nCardBuf in place of the DealAllCardEx step. DealCard later reads
// that buffer in order, so the draws of the whole hand are fixed in advance. The span's fixed
// extent guarantees ALL_CARD_COUNT tiles, which is why no length is tested.
int CGameLogical::StartHandWithWall(std::span<const std::uint8_t, ALL_CARD_COUNT> wall, std::uint8_t dealer) {
    m_nBanker = dealer;
    InitData();
    std::copy(wall.begin(), wall.end(), m_nCardBuf);
    DealFromWall();
    if (m_bDingQue) sysPhase = PhaseDingQue;
    else SceneStatusToPhasePlaying();
    return 1;
}

// Opens the dealer's first turn without DealCard: the dealer's extra tile is already in nMoCard,
// so the offers a draw would bring are worked out here instead.
void CGameLogical::SceneStatusToPhasePlaying() {
    sysPhase = PhaseThinkingOutCard;
    const std::uint8_t dealer = m_nBanker & 3;
    m_PlayerData[dealer].nState = PLAYER_OUTCARD;
    m_nCurrentChair = dealer;
    // The waiting lists must exist before IsInHuList is asked below. The dealer's drawn tile is
    // still outside ShouCard at this point, so it is not counted among the tiles held.
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) InitHuList(seat);

    PLAYER_DATA& player = m_PlayerData[dealer];
    const std::uint8_t tile = player.nMoCard;
    const std::uint8_t suit = GetCardType(tile);
    if (suit == INVALID_CARD) {
        DebugLog("错误牌类型，发生在OnSceneStatusToPlaying");
        return;
    }
    // nMoCard is kept apart from ShouCard, so it is put in for the FindAnGang test and taken out
    // again. It has to be out before OfferWin, which inserts the tile itself and would otherwise
    // judge a hand holding it twice.
    list_steps::Insert(player.ShouCard[suit], tile);
    if (FindAnGang(dealer)) {
        player.nState = PLAYER_CHOOSING;
        // On the seat whose turn it is, CHOOSE_PENG stands for the kong found by FindAnGang, and
        // CLIENT_ANGANG tests this flag. On other seats, HandleOutCard uses the same slot for a
        // pung.
        m_ChooseBuf[dealer][CHOOSE_PENG] = 1;
    }
    list_steps::Delete(player.ShouCard[suit], tile);

    if (IsInHuList(dealer, tile)) OfferWin(dealer, tile, 0);
}

// Tries the tile in the hand, judges the result and takes it out again, so the tiles end as they
// began. The caller must pass a valid tile that is not yet in ShouCard, since tile / 9 picks the
// list directly: tile 13 goes to list 1.
bool CGameLogical::OfferWin(std::uint8_t seat, std::uint8_t tile, std::uint8_t extraMethod) {
    PLAYER_DATA& player = m_PlayerData[seat];
    std::uint8_t* list = player.ShouCard[tile / 9];
    list_steps::Insert(list, tile);
    bool offered = false;
    if (JudgeHu(seat)) {
        // The extra method is added before JudgeFan, so that it is in place when the hand is
        // measured against m_nMinFan.
        if (extraMethod != 0) AppendHuMethod(seat, extraMethod);
        if (JudgeFan(seat) >= m_nMinFan) {
            m_ChooseBuf[seat][CHOOSE_HU] = 1;
            player.nState = PLAYER_CHOOSING;
            offered = true;
        }
    }
    // Runs whether or not the win was offered. After a trial, the flag and the player state are
    // what carry the offer forward.
    ClearHuCurt(seat);
    list_steps::Delete(list, tile);
    return offered;
}

// The seats may declare in any order. Each call returns while a declaration is still open, and the
// one that completes the set starts play.
void CGameLogical::HandleDingQue(std::uint8_t seat, std::uint8_t suit) {
    m_DingQue[seat] = {1, suit};
    DebugLog("OnGameMessage(), recv CLIENT_DINGQUE, chair[%d]: %d", seat, suit);
    for (const DING_QUE& declared : m_DingQue) {
        if (!declared.bDone) return;
    }
    SceneStatusToPhasePlaying();
}

// Skips seats that have already won. If all the others have won, the walk comes back to the
// starting seat and returns it, which HandleOutCard takes as having no next player.
std::uint8_t CGameLogical::NextUnHuChair(std::uint8_t from) const {
    std::uint8_t seat = AntiClock(from);
    while (seat != from && m_bHu[seat]) seat = AntiClock(seat);
    return seat;
}

// Draws for the seat, or for the next one round if this seat has won, moving m_nCurrentChair along
// with it. A result of 0 means no usable tile was dealt; running out of tiles ends the hand and
// still returns 1.
int CGameLogical::DealCard(std::uint8_t seat) {
    seat &= 3;
    if (m_bHu[seat]) {
        if (m_nHuCount >= 3) return 0;
        const std::uint8_t next = AntiClock(seat);
        m_nCurrentChair = next;
        return DealCard(next);
    }
    DebugLog("DealCard chair %d", seat);
    m_bFirstTurn = 0;
    // The count stops at 2, so it tells no draw, one draw and more than one apart, but not how
    // many more.
    if (m_nMoCount[seat] < 2) ++m_nMoCount[seat];
    // Clears what the last turn left on the seats still playing, so that of these just the drawing
    // seat will hold an nMoCard. Seats that have won keep theirs.
    for (std::uint8_t other = 0; other < GAME_PLAYER; ++other) {
        if (m_bHu[other]) continue;
        m_PlayerData[other].nState = PLAYER_IDLE;
        m_PlayerData[other].bCanChoose = 1;
        m_PlayerData[other].nMoCard = INVALID_CARD;
    }
    // m_nCountAllot is the index of the next tile to take, so on reaching ALL_CARD_COUNT it is
    // past the last one and must not be read.
    if (m_nCountAllot > ALL_CARD_COUNT - 1) {
        DebugLog("没牌啦, m_nCountAllot: %d", m_nCountAllot);
        m_nEndReason = END_NO_CARD;
        HandleSetOver();
        return 1;
    }

    PLAYER_DATA& player = m_PlayerData[seat];
    const std::uint8_t tile = m_nCardBuf[m_nCountAllot++];
    player.nMoCard = tile;
    const std::uint8_t suit = GetCardType(tile);
    if (suit == INVALID_CARD) {
        DebugLog("错误的牌类型，发生在DealCard");
        return 0;
    }
    // The drawn tile joins the hand just for the two kong searches. It leaves before OfferWin,
    // which adds it again for its own trial.
    list_steps::Insert(player.ShouCard[suit], tile);
    player.nState = PLAYER_OUTCARD;
    if (FindAnGang(seat)) {
        player.nState = PLAYER_CHOOSING;
        m_ChooseBuf[seat][CHOOSE_PENG] = 1;
    }
    if (FindWanGang(seat)) {
        player.nState = PLAYER_CHOOSING;
        m_ChooseBuf[seat][CHOOSE_GANG] = 1;
    }
    list_steps::Delete(player.ShouCard[suit], tile);

    // A kong's replacement draw counts the win on the replacement exactly as
    // the win will be paid, so the waiting list (built without it) does not
    // filter the offer.
    const bool replacement = m_bGangKai && seat == m_nGangMaker;
    if (replacement || IsInHuList(seat, tile)) OfferWin(seat, tile, replacement ? METHOD_GANG_KAI : 0);
    return 1;
}

// Index 13 is the drawn tile; 0 to 12 are hand slots filled from the right. With 10 tiles held in
// lists of 4, 3 and 3, slots 0 to 2 are empty, and index 8 becomes position 5, passes the first
// list and lands at position 1 of the second, list[2]. Element 0 of a list is its count.
std::uint8_t CGameLogical::CardAtHandIndex(std::uint8_t seat, int index) const {
    const PLAYER_DATA& player = m_PlayerData[seat & 3];
    if (index == 13) return player.nMoCard;
    if (index < 0 || index > 13) return INVALID_CARD;
    int held = 0;
    for (const auto& list : player.ShouCard) held += list[0];
    int position = index - (13 - held);
    if (position < 0) return INVALID_CARD;
    for (const auto& list : player.ShouCard) {
        if (position < list[0]) return list[1 + position];
        position -= list[0];
    }
    return INVALID_CARD;
}

// Moves the standing discard to its owner's table row and resets the offer, so calling again adds
// nothing. When the row is full the tile is not recorded, but the offer is still reset.
void CGameLogical::RetireOutCard() {
    const OUTED_CARD offer = m_OutCard;
    if (offer.nCard <= MAX_CARD_CODE && IsValidChair(offer.nChair) &&
        m_nNumTableCards[offer.nChair] < TABLE_CARD_SIZE) {
        m_TableCards[offer.nChair][m_nNumTableCards[offer.nChair]++] = offer.nCard;
    }
    m_OutCard = {INVALID_CHAIR, INVALID_CARD};
}

// Relies on HandleThinkingMessage having checked that a drawn tile is held and that the index
// names a tile. It settles the discard, then offers it to the other seats, and passes the turn if
// nobody can claim it.
void CGameLogical::HandleOutCard(std::uint8_t seat, const std::uint8_t* payload) {
    m_nBestChair = INVALID_CHAIR;
    m_nClaimCmd = 0;
    // Must come before m_OutCard.nChair is overwritten below, or the previous discard would be
    // filed under the wrong seat.
    RetireOutCard();
    m_bRobGang = 0;
    m_nRobCard = INVALID_CARD;
    m_nRobChair = INVALID_CHAIR;
    m_bGangKai = 0;
    m_OutCard.nChair = seat;

    PLAYER_DATA& player = m_PlayerData[seat];
    const int index = payload[0];
    if (index == 13) {
        m_OutCard.nCard = player.nMoCard;
        player.nMoCard = INVALID_CARD;
    } else {
        // The drawn tile's suit is found before any tile moves, so an invalid one leaves the
        // hand's lists as they were.
        const std::uint8_t drawnSuit = GetCardType(player.nMoCard);
        if (drawnSuit == INVALID_CARD) {
            DebugLog("错误的牌类型，发生在HandleOutCard");
            return;
        }
        const std::uint8_t tile = CardAtHandIndex(seat, index);
        // The chosen tile leaves and the drawn one takes its place, so the lists hold as many
        // tiles as before. Discarding tile 5 takes it from list 5 / 9 = 0, whichever suit the
        // drawn tile joins.
        list_steps::Delete(player.ShouCard[tile / 9], tile);
        m_OutCard.nCard = tile;
        list_steps::Insert(player.ShouCard[drawnSuit], player.nMoCard);
        player.nMoCard = INVALID_CARD;
    }

    // Comes after the exchange so that it works on the hand the discard leaves behind.
    SetHuList(seat);
    player.bCanChoose = 1;
    if (player.nState == PLAYER_CHOOSING) player.nState = PLAYER_IDLE;

    const std::uint8_t tile = m_OutCard.nCard;
    const std::uint8_t suit = GetCardType(tile);
    bool offered = false;
    for (std::uint8_t other = AntiClock(seat); other != seat; other = AntiClock(other)) {
        if (m_bHu[other]) continue;
        PLAYER_DATA& claimer = m_PlayerData[other];
        // Starts from no right to choose; each offer below turns it back on, so a seat with
        // nothing to claim stays at 0.
        claimer.bCanChoose = 0;
        // FindPeng and FindMingGangCome from one count of the tile (an
        // invalid tile takes them, for their log lines).
        int pung, kong;
        if (suit != INVALID_CARD) {
            const int copies = claim_count::Claimable(*this, other, tile, suit);
            pung = claim_count::Pung(copies);
            kong = claim_count::Kong(copies);
        } else {
            pung = FindPeng(other);
            kong = FindMingGangCome(other);
        }
        if (pung) {
            claimer.bCanChoose = 1;
            m_ChooseBuf[other][CHOOSE_PENG] = 1;
            claimer.nState = PLAYER_CHOOSING;
            offered = true;
        }
        if (kong) {
            claimer.bCanChoose = 1;
            m_ChooseBuf[other][CHOOSE_GANG] = 1;
            claimer.nState = PLAYER_CHOOSING;
            offered = true;
        }
        if (IsInHuList(other, tile)) {
            if (suit == INVALID_CARD) {
                DebugLog("错误的牌类型，发生在HandleOutCard2");
                return;
            }
            // Offered under the very condition under which it will be paid.
            const bool onGangDiscard = m_bGangFlag && seat == m_nGangMaker && other != m_nGangRecordChair;
            // OfferWin sets the win flag and the choosing state itself, which leaves the right to
            // choose and the overall result to be set here.
            if (OfferWin(other, tile, onGangDiscard ? METHOD_GANG_PAO : 0)) {
                claimer.bCanChoose = 1;
                offered = true;
            }
        }
    }

    // m_nCurrentChair stays on the discarder while claims are open, and OnGameMessage uses that to
    // refuse the discarder's own commands in this phase.
    if (offered) {
        sysPhase = PhaseChoosing;
        return;
    }

    const std::uint8_t next = NextUnHuChair(seat);
    if (next == seat) {
        DebugLog("find unHu player error, chair:%d", seat);
        return;
    }
    // Waits until here because the win offers above read m_bGangFlag and m_nGangMaker to recognise
    // a discard made after a kong.
    ClearGangRecord();
    // No rebuild is asked for, since an unclaimed discard changes no tile in the next seat's hand.
    if (!DrawTurn(next, false)) DebugLog("DealCard return false in HandleOutCard()");
}

// The seat and phase are set before DealCard because it may change both: it passes over a seat
// that has won, and with no tiles left it moves the phase to PhaseSetOver. Setting them afterwards
// would undo that. A requested rebuild also comes first, so the waits do not include the new tile.
int CGameLogical::DrawTurn(std::uint8_t seat, bool rebuildWaits) {
    m_nCurrentChair = seat;
    sysPhase = PhaseThinkingOutCard;
    if (rebuildWaits) InitHuList(seat);
    const int dealt = DealCard(seat);
    if (m_nEndReason == END_NO_CARD) DebugLog("end reason no card");
    return dealt;
}

// The caller sets m_nEndReason first, as it selects the settlement. Once the phase is
// PhaseSetOver, OnGameMessage answers further commands with 0.
void CGameLogical::HandleSetOver() {
    sysPhase = PhaseSetOver;
    if (m_nEndReason == END_HU) {
        CalculateSetResult();
    } else if (m_nEndReason == END_NO_CARD) {
        SettleNoCard();
        CalculateSetResult();
    } else {
        DebugLog("Unknow end reason: %d", m_nEndReason);
    }
}

// Tells the host, if there is one, that a command has been carried out. HandleThinkingMessage
// calls it last, so the host sees the finished state.
void CGameLogical::LogicOver() {
    if (m_pHost) m_pHost->OnLogicOver();
}

int CGameLogical::OnGameMessage(std::uint8_t seat, std::uint8_t command, const std::uint8_t* payload,
                                int length) {
    // Every command carries its full payload; nothing shorter is read.
    if (!payload || length < COMMAND_PAYLOAD_SIZE) {
        DebugLog("OnGameMessage(): payload of %d bytes from chair %d, command %d; a command carries %d",
                 payload ? length : 0, seat, command, COMMAND_PAYLOAD_SIZE);
        return 0;
    }
    if (!IsValidChair(seat)) {
        DebugLog("OnGameMessage(): invalid chair %d, command %d", seat, command);
        return 0;
    }
    // The phase decides who may speak: any seat once while suits are declared, just the current
    // seat while a discard is awaited, and just the other seats while claims are open.
    switch (sysPhase) {
    case PhaseDingQue: {
        if (command != CLIENT_DINGQUE) return 0;
        // The first declaration stands; a repeat is refused.
        if (m_DingQue[seat].bDone) {
            DebugLog("chair[%d] Ding Que recved\n", seat);
            return 0;
        }
        if (payload[0] >= PLAYING_SUIT_COUNT) {
            DebugLog("chair[%d] Ding Que card type error", seat);
            return 0;
        }
        HandleDingQue(seat, payload[0]);
        return 1;
    }
    case PhaseThinkingOutCard:
        if (seat != m_nCurrentChair) {
            DebugLog("非当前玩家发出命令， 发生在 PhaseThinkingOutCard");
            DebugLog("命令码为： %d", command);
            return 0;
        }
        return HandleThinkingMessage(seat, command, payload);
    case PhaseChoosing:
        if (seat == m_nCurrentChair) {
            DebugLog("CurrentPlayer cant send cmd in the state PhaseChoosing\n");
            DebugLog("the nCmdID == %d", command);
            return 0;
        }
        return HandleChoosingMessage(seat, command);
    default:
        return 0;
    }
}

// Expects the current seat and a full payload, both checked by OnGameMessage. Returns 1 when the
// command is carried out and 0 when it is refused.
int CGameLogical::HandleThinkingMessage(std::uint8_t seat, std::uint8_t command, const std::uint8_t* payload) {
    PLAYER_DATA& player = m_PlayerData[seat];
    switch (command) {
    case CLIENT_OUTCARD: {
        const int index = payload[0];
        // The drawn tile is required even when another tile is discarded, because it fills the gap
        // in the hand.
        if (player.nMoCard == INVALID_CARD || CardAtHandIndex(seat, index) == INVALID_CARD) {
            DebugLog("Invaild out card index %d from chair %d", index, seat);
            return 0;
        }
        // The old offers go before HandleOutCard can raise new ones for this discard.
        ClearChooseBuf(seat, true);
        HandleOutCard(seat, payload);
        LogicOver();
        return 1;
    }
    // Declines the offers but keeps the turn: the seat goes back to owing a discard and no tile is
    // drawn.
    case CLIENT_CANCEL:
        player.nState = PLAYER_OUTCARD;
        ClearChooseBuf(seat, true);
        LogicOver();
        return 1;
    case CLIENT_ANGANG:
        // The flag says that some kong was found on the draw; CanAnGang then checks the particular
        // tile named in the payload.
        if (!m_ChooseBuf[seat][CHOOSE_PENG] || !CanAnGang(seat, payload[0])) {
            DebugLog("Invaild an gang card %d from chair %d", payload[0], seat);
            return 0;
        }
        ClearChooseBuf(seat, true);
        HandleChooseAnGang(seat, payload);
        LogicOver();
        return 1;
    case CLIENT_MINGGANG_M:
        if (!m_ChooseBuf[seat][CHOOSE_GANG] || !CanWanGang(seat, payload[0])) {
            DebugLog("Invaild wan gang card %d from chair %d", payload[0], seat);
            return 0;
        }
        ClearChooseBuf(seat, false);
        HandleChooseMingGangM(seat, payload);
        LogicOver();
        return 1;
    case CLIENT_HU:
        // The flag is the proof of a win here, since OfferWin raises it after the hand has passed
        // both JudgeHu and the m_nMinFan test.
        if (!m_ChooseBuf[seat][CHOOSE_HU]) {
            DebugLog("有人诈胡 at OnGameMessage PhaseThinkingOutCard");
            HandleZhaHu(seat);
            return 0;
        }
        HandleHuZiMo(seat);
        ClearChooseBuf(seat, true);
        LogicOver();
        return 1;
    default:
        DebugLog("Invaild cmd int the state PhaseThinkingOutCard");
        DebugLog("the nCmdID == %d", command);
        return 0;
    }
}
