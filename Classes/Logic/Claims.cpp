// Claims, kongs and wins of CGameLogical: the answers to a discard or an
// added kong, their resolution (several winners, robbing a kong), the pung,
// the three kongs and the self-drawn win.
#include <cstring>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/ListSteps.h"
#include "engine/base/Log.h"

using engine::DebugLog;

// Collects the seats' answers to a discard or an added kong, settles them, and carries out the
// kongs and wins a seat declares on its own turn. Offers wait in m_ChooseBuf;
// HandleChoosingMessage checks an answer against them, keeps the best claim in m_nBestChair and
// m_nClaimCmd and the winners in m_nWinners, and calls HandleChooseResult once no other seat has
// an offer open. Wins are settled ahead of a pung or kong. An added kong that can be robbed stays
// in m_bRobGang, m_nRobCard and m_nRobChair until the answers are in.
void CGameLogical::ClearChooseBuf(std::uint8_t seat, bool clearRob) {
    std::memset(m_ChooseBuf[seat & 3], 0, CHOOSE_BUF_SIZE);
    if (clearRob) {
        m_bRobGang = 0;
        m_nRobCard = INVALID_CARD;
        m_nRobChair = INVALID_CHAIR;
    }
}

// The drawn tile sits in nMoCard, outside the suit lists, so it is added to the copies found
// there: three in the list plus the drawn one make 4, as do four in the list when another tile was
// drawn.
bool CGameLogical::CanAnGang(std::uint8_t seat, std::uint8_t tile) const {
    const std::uint8_t suit = GetCardType(tile);
    if (suit == INVALID_CARD) return false;
    if (m_bDingQue && m_DingQue[seat].nQueType == suit) return false;
    const PLAYER_DATA& player = m_PlayerData[seat];
    const int held = list_steps::Find(player.ShouCard[suit], tile) + (player.nMoCard == tile ? 1 : 0);
    return held == 4;
}

// Needs both a pung already laid out and a further copy of its tile, either just drawn or kept in
// the hand.
bool CGameLogical::CanWanGang(std::uint8_t seat, std::uint8_t tile) const {
    const std::uint8_t suit = GetCardType(tile);
    if (suit == INVALID_CARD) return false;
    const PLAYER_DATA& player = m_PlayerData[seat];
    if (player.nMoCard != tile && list_steps::Find(player.ShouCard[suit], tile) == 0) return false;
    const STAND_CARD& stand = m_StandCard[seat];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        if (stand.nStandType[i] == STAND_PENG && stand.nTakeCard[i] == tile) return true;
    }
    return false;
}

// Call it once per win, after scoring: the callers compare the count raised here with 2 to decide
// whether play goes on. The winning tile ends in nMoCard, apart from the suit lists, for a discard
// as well as a drawn tile.
void CGameLogical::MarkWon(std::uint8_t seat, std::uint8_t tile) {
    m_bHu[seat] = 1;
    ++m_nHuCount;
    m_PlayerData[seat].nState = PLAYER_HU;
    m_PlayerData[seat].nMoCard = tile;
}

// A seat that already has MAX_STAND melds is left as it is. Later searches for a pung compare
// nTakeCard; from is the discarder for a claimed tile and the seat itself for a concealed kong.
void CGameLogical::AppendMeld(std::uint8_t seat, std::uint8_t kind, std::uint8_t tile, std::uint8_t from) {
    STAND_CARD& stand = m_StandCard[seat];
    if (stand.nStandCount >= MAX_STAND) return;
    const int slot = stand.nStandCount++;
    stand.nStandType[slot] = kind;
    stand.nStandCard[slot] = tile;
    stand.nTakeCard[slot] = tile;
    stand.nFromChair[slot] = from;
}

int CGameLogical::HandleChoosingMessage(std::uint8_t seat, std::uint8_t command) {
    // This points into the live buffer, so an offer has to be tested before ClearChooseBuf zeroes
    // it.
    const std::uint8_t* offers = m_ChooseBuf[seat];
    switch (command) {
    case CLIENT_CANCEL:
        if (!offers[0] && !offers[1] && !offers[2] && !offers[3]) {
            DebugLog("Error take place in cancel\n");
            return 0;
        }
        // The robbing state is kept here and for a win, because HandleChooseResult still needs it
        // to finish or undo the kong.
        ClearChooseBuf(seat, false);
        m_PlayerData[seat].nState = PLAYER_IDLE;
        break;
    case CLIENT_PENG:
    case CLIENT_MINGGANG_C: {
        const bool pung = command == CLIENT_PENG;
        if (!offers[pung ? CHOOSE_PENG : CHOOSE_GANG]) {
            DebugLog(pung ? "Error take place in peng\n" : "Error take place in ming gang\n");
            return 0;
        }
        ClearChooseBuf(seat, true);
        break;
    }
    case CLIENT_HU:
        if (!offers[CHOOSE_HU]) {
            DebugLog("有人诈胡 at OnGameMessage PhaseChoosing");
            HandleZhaHu(seat);
            return 0;
        }
        ClearChooseBuf(seat, false);
        // A win takes over from a held command up to CLIENT_MINGGANG_M. Winners also go into a
        // list of their own, since several seats may win on one tile and m_nBestChair holds just
        // one.
        if (m_nClaimCmd <= CLIENT_MINGGANG_M) {
            m_nBestChair = seat;
            m_nClaimCmd = CLIENT_HU;
        }
        if (m_nWinnerCount < 3) m_nWinners[m_nWinnerCount++] = seat;
        break;
    default:
        DebugLog("Invaild cmd int the state PhaseThinkingOutCard");
        DebugLog("the nCmdID == %d", command);
        return 0;
    }
    // Claims are ranked by the numeric value of their commands, and a tie keeps the earlier
    // answer, so renumbering the commands would change who gets the tile.
    if (command != CLIENT_HU && command > m_nClaimCmd) {
        m_nBestChair = seat;
        m_nClaimCmd = command;
    }

    // The current seat and the seats that have won are not waited for. Another seat with a flag
    // still set has yet to answer, so the accepted answer is stored and nothing is settled.
    for (std::uint8_t other = 0; other < GAME_PLAYER; ++other) {
        if (other == m_nCurrentChair || m_bHu[other]) continue;
        const std::uint8_t* left = m_ChooseBuf[other];
        if (left[0] + left[1] + left[2] + left[3] > 0) return 1;  // more answers to come
    }
    HandleChooseResult();
    // The list is emptied after HandleChooseResult, which reads it through PayWinners; names left
    // in it would be judged again on a later tile.
    m_nWinnerCount = 0;
    std::memset(m_nWinners, INVALID_CHAIR, sizeof m_nWinners);
    LogicOver();
    return 1;
}

void CGameLogical::DrawAfterWins(std::uint8_t from) {
    const std::uint8_t next = NextUnHuChair(from);
    if (next == m_nCurrentChair) {
        DebugLog("find unHu player error, chair:%d", next);
        return;
    }
    m_OutCard = {INVALID_CHAIR, INVALID_CARD};
    DrawTurn(next, false);
}

// Judges and scores the recorded winners in turn on the same tile and returns whether at least one
// was paid. A claim that fails goes to HandleZhaHu without stopping those after it. The tile must
// be a valid code, as its suit comes from plain division.
bool CGameLogical::PayWinners(std::uint8_t tile, std::uint8_t loser, bool robbing) {
    const std::uint8_t suit = tile / 9;
    bool anyPaid = false;
    for (int w = 0; w < m_nWinnerCount; ++w) {
        const std::uint8_t winner = m_nWinners[w];
        PLAYER_DATA& player = m_PlayerData[winner];
        // The tile joins the suit list just while JudgeHu looks at the hand, so the winner's
        // concealed tiles end as they began.
        list_steps::Insert(player.ShouCard[suit], tile);
        const int win = JudgeHu(winner);
        m_HuCurt[winner].nHuCard = tile;
        list_steps::Delete(player.ShouCard[suit], tile);
        bool paid = false;
        if (!win) {
            DebugLog(robbing ? "有人诈胡 at HandleChooseResult1" : "有人诈胡 at HandleChooseResult2");
        } else if (robbing) {
            // Robbing a kong is not a win on a kong's replacement tile, so that mark is dropped
            // before scoring. The win is recorded as HU_ZIMO, yet the kong maker is still passed
            // as the loser.
            m_bGangKai = 0;
            AppendHuMethod(winner, METHOD_QIANG_GANG);
            m_HuCurt[winner].nState = HU_ZIMO;
            paid = ScoreOneHuCal(winner, loser) != 0;
        } else {
            m_HuCurt[winner].nState = HU_DIANPAO;
            DebugLog("总共有%d个赢家。现在算第%d个赢家分数， 输家为 %d ", m_nWinnerCount, w + 1, loser);
            paid = ScoreOneHuCal(winner, loser) != 0;
        }
        // Winners are marked inside the loop, so two paid wins on one tile can take m_nHuCount
        // from 1 to 3 and end the set.
        if (paid) {
            MarkWon(winner, tile);
            anyPaid = true;
        } else {
            HandleZhaHu(winner);
            ClearHuCurt(winner);
        }
    }
    return anyPaid;
}

void CGameLogical::HandleChooseResult() {
    for (PLAYER_DATA& player : m_PlayerData) player.bCanChoose = 1;

    if (m_bRobGang) {
        const std::uint8_t tile = m_nRobCard;
        const std::uint8_t maker = m_nRobChair;
        const std::uint8_t suit = GetCardType(tile);
        if (suit == INVALID_CARD || !IsValidChair(maker)) {
            DebugLog("错误的牌类型，发生在HandleChooseResult 抢杠");
            return;
        }
        const bool anyPaid = PayWinners(tile, maker, true);
        // The robbing state ends with its choosing, robbed or not.
        m_bRobGang = 0;
        m_nRobCard = INVALID_CARD;
        m_nRobChair = INVALID_CHAIR;
        if (anyPaid) {
            m_nClaimCmd = CLIENT_HU;
            m_OutCard = {maker, tile};
            STAND_CARD& stand = m_StandCard[maker];
            // HandleChooseMingGangM turned the pung into a kong before the robbery was offered.
            // The fourth tile has gone to the winner, so the meld becomes a pung again; the tile
            // had left the maker's hand by then and is not put back.
            for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
                if (stand.nStandType[i] == STAND_WAN_GANG && stand.nTakeCard[i] == tile) {
                    stand.nStandType[i] = STAND_PENG;
                    break;
                }
            }
            ClearGangRecord();
            // Play goes on after the first and second win. The third ends the set, as one of the
            // four seats would be left alone.
            if (m_nHuCount <= 2) {
                DrawAfterWins(maker);
            } else {
                m_nEndReason = END_HU;
                HandleSetOver();
            }
            return;
        }
        // Nobody robbed: the kong stands and its maker draws the replacement,
        // with a waiting list rebuilt for its new hand.
        if (DrawTurn(maker, true) && m_nEndReason != END_NO_CARD) {
            m_nBestChair = maker;
            m_nClaimCmd = CLIENT_MINGGANG_M;
        }
        return;
    }

    const std::uint8_t tile = m_OutCard.nCard;
    const std::uint8_t discarder = m_OutCard.nChair;
    const std::uint8_t suit = GetCardType(tile);
    if (suit == INVALID_CARD) {
        DebugLog("错误的牌类型，发生在HandleChooseResult 不是抢杠");
        return;
    }

    if (m_nWinnerCount > 0) {
        const bool anyPaid = PayWinners(tile, discarder, false);
        if (anyPaid) {
            // Every winner on this discard has been scored: the kong it may
            // have followed is paid for.
            ClearGangRecord();
            m_nClaimCmd = CLIENT_HU;
            if (m_nHuCount <= 2) {
                DrawAfterWins(discarder);
            } else {
                m_nEndReason = END_HU;
                HandleSetOver();
            }
            return;
        }
    }

    m_bFirstTurn = 0;
    if (m_bGangFlag) ClearGangRecord();
    if (m_nClaimCmd == CLIENT_PENG || m_nClaimCmd == CLIENT_MINGGANG_C) {
        // No earthly win can follow a claim: the counters go first.
        std::memset(m_nMoCount, 255, sizeof m_nMoCount);
        if (m_nClaimCmd == CLIENT_PENG) HandleChoosePeng(m_nBestChair);
        else HandleChooseMingGangC(m_nBestChair);
        return;
    }
    const std::uint8_t next = NextUnHuChair(m_nCurrentChair);
    if (next == m_nCurrentChair) {
        DebugLog("find unHu player error, chair:%d", m_nCurrentChair);
        return;
    }
    DrawTurn(next, false);
}

// A pung brings no draw: two tiles from the hand join the discard, and one more is moved to
// nMoCard so that the seat discards from the same layout as after a draw. Hence 13 - 3 = 10 in
// nShouCount.
void CGameLogical::HandleChoosePeng(std::uint8_t seat) {
    const std::uint8_t tile = m_OutCard.nCard;
    const std::uint8_t suit = GetCardType(tile);
    if (suit == INVALID_CARD || !IsValidChair(seat)) {
        DebugLog("错误的牌类型，发生在HandleChoosePeng");
        return;
    }
    PLAYER_DATA& player = m_PlayerData[seat];
    list_steps::Delete(player.ShouCard[suit], tile);
    list_steps::Delete(player.ShouCard[suit], tile);
    AppendMeld(seat, STAND_PENG, tile, m_OutCard.nChair);
    // The highest concealed tile is set apart, as a drawn tile to discard.
    for (int list = PAI_TONG; list >= PAI_WAN; --list) {
        std::uint8_t* cards = player.ShouCard[list];
        if (cards[0] == 0) continue;
        // cards[0] is the length of a sorted list, so the entry at that index is the highest tile,
        // and shortening the length removes it. From {3, 19, 20, 25} tile 25 is set apart and the
        // length becomes 2.
        player.nMoCard = cards[cards[0]];
        --cards[0];
        break;
    }
    player.nShouCount = static_cast<std::uint8_t>(player.nShouCount - 3);

    m_OutCard = {INVALID_CHAIR, INVALID_CARD};
    // This loop idles the claiming seat too, so its PLAYER_OUTCARD state has to be set afterwards.
    for (std::uint8_t other = 0; other < GAME_PLAYER; ++other) {
        if (!m_bHu[other]) m_PlayerData[other].nState = PLAYER_IDLE;
    }
    m_nCurrentChair = seat;
    sysPhase = PhaseThinkingOutCard;
    player.nState = PLAYER_OUTCARD;
}

void CGameLogical::HandleChooseMingGangC(std::uint8_t seat) {
    const std::uint8_t tile = m_OutCard.nCard;
    const std::uint8_t suit = GetCardType(tile);
    if (suit == INVALID_CARD || !IsValidChair(seat)) {
        DebugLog("错误的牌类型，发生在HandleChooseMingGangC");
        return;
    }
    // Copied now because m_OutCard is emptied before the payments that need the discarder.
    const std::uint8_t discarder = m_OutCard.nChair;
    PLAYER_DATA& player = m_PlayerData[seat];
    for (int k = 0; k < 3; ++k) list_steps::Delete(player.ShouCard[suit], tile);
    AppendMeld(seat, STAND_MING_GANG, tile, discarder);
    player.nShouCount = static_cast<std::uint8_t>(player.nShouCount - 3);
    m_OutCard = {INVALID_CHAIR, INVALID_CARD};

    BeginGang(seat, INVALID_CHAIR);
    // The discarder is charged 12. Under GFXY_JIAJIAYOU the other seats still playing are charged
    // 6 as well, so with nobody out yet the amounts are 12 + 6 + 6 = 24.
    if (IsValidChair(discarder)) GangPay(seat, discarder, 12);
    if (m_GuaFengXiaYu == GFXY_JIAJIAYOU) {
        for (std::uint8_t other = 0; other < GAME_PLAYER; ++other) {
            if (other == seat || other == discarder || m_bHu[other]) continue;
            GangPay(seat, other, 6);
        }
    }

    DrawTurn(seat, false);
}

void CGameLogical::HandleChooseAnGang(std::uint8_t seat, const std::uint8_t* payload) {
    PLAYER_DATA& player = m_PlayerData[seat];
    const std::uint8_t drawnSuit = GetCardType(player.nMoCard);
    if (drawnSuit == INVALID_CARD) {
        DebugLog("错误的牌类型，发生在HandleChooseAnGang1");
        return;
    }
    const std::uint8_t tile = payload[0];
    const std::uint8_t suit = GetCardType(tile);
    if (suit == INVALID_CARD) {
        DebugLog("错误的牌类型，发生在HandleChooseAnGang2");
        return;
    }
    // The drawn tile is filed first because it may be the fourth copy; otherwise it simply stays
    // in the hand. Either way 14 tiles less 4 leave 10, which is the 13 - 3 below. The four
    // deletions rely on the holding that CanAnGang tests.
    list_steps::Insert(player.ShouCard[drawnSuit], player.nMoCard);
    player.nMoCard = INVALID_CARD;
    for (int k = 0; k < 4; ++k) list_steps::Delete(player.ShouCard[suit], tile);
    player.nShouCount = static_cast<std::uint8_t>(player.nShouCount - 3);
    AppendMeld(seat, STAND_AN_GANG, tile, seat);

    BeginGang(seat, m_OutCard.nChair);
    for (std::uint8_t other = 0; other < GAME_PLAYER; ++other) {
        if (other != seat && !m_bHu[other]) GangPay(seat, other, 12);
    }

    DrawTurn(seat, true);
    if (m_nEndReason == END_NO_CARD) return;
    m_nBestChair = seat;
    RetireOutCard();
    m_nClaimCmd = CLIENT_ANGANG;
}

// Payments, hand and meld are changed before anyone is asked about robbing, and HandleChooseResult
// turns the meld back if a seat does. Both suit checks return before any record is touched.
void CGameLogical::HandleChooseMingGangM(std::uint8_t seat, const std::uint8_t* payload) {
    const std::uint8_t tile = payload[0];
    const std::uint8_t suit = GetCardType(tile);
    if (suit == INVALID_CARD) {
        DebugLog("错误的牌类型，发生在HandleChooseMingGangM1");
        return;
    }
    PLAYER_DATA& player = m_PlayerData[seat];
    if (tile != player.nMoCard && GetCardType(player.nMoCard) == INVALID_CARD) {
        DebugLog("错误的牌类型，发生在HandleChooseMingGangM2");
        return;
    }

    m_bRobGang = 1;
    m_nRobCard = tile;
    m_nRobChair = seat;
    BeginGang(seat, m_OutCard.nChair);
    for (std::uint8_t other = 0; other < GAME_PLAYER; ++other) {
        if (other != seat && !m_bHu[other]) GangPay(seat, other, 6);
    }

    // Either the hand gives up the kong tile and takes in the drawn one, or the drawn tile itself
    // goes to the meld. The hand keeps its size in both cases, so nShouCount is not touched.
    if (tile != player.nMoCard) {
        list_steps::Delete(player.ShouCard[suit], tile);
        list_steps::Insert(player.ShouCard[player.nMoCard / 9], player.nMoCard);
    }
    player.nMoCard = INVALID_CARD;

    STAND_CARD& stand = m_StandCard[seat];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        if (stand.nStandType[i] == STAND_PENG && stand.nTakeCard[i] == tile) {
            stand.nStandType[i] = STAND_WAN_GANG;
            break;
        }
    }
    RetireOutCard();

    bool robbable = false;
    // The walk goes once round the table without stopping at the first taker, since several seats
    // may rob one kong. IsInHuList comes first, so OfferWin is called just for seats waiting on
    // this tile.
    for (std::uint8_t other = AntiClock(seat); other != seat; other = AntiClock(other)) {
        if (!m_bHu[other] && IsInHuList(other, tile) && OfferWin(other, tile, METHOD_QIANG_GANG)) robbable = true;
    }

    // The replacement draw is put off; HandleChooseResult makes it if nobody is paid for robbing.
    if (robbable) {
        sysPhase = PhaseChoosing;
        return;
    }
    // Nobody can rob: the robbing state ends here.
    m_bRobGang = 0;
    m_nRobCard = INVALID_CARD;
    m_nRobChair = INVALID_CHAIR;
    DrawTurn(seat, true);
    if (m_nEndReason == END_NO_CARD) return;
    m_nBestChair = seat;
    m_nClaimCmd = CLIENT_MINGGANG_M;
}

// The drawn tile is judged by a temporary insert, as in PayWinners. nMoCard is not changed for
// that, so the tile is still set apart when the verdict comes.
void CGameLogical::HandleHuZiMo(std::uint8_t seat) {
    PLAYER_DATA& player = m_PlayerData[seat];
    const std::uint8_t tile = player.nMoCard;
    const std::uint8_t suit = GetCardType(tile);
    if (suit == INVALID_CARD) {
        DebugLog("错误的牌类型，发生在HandleHuZiMo");
        return;
    }
    list_steps::Insert(player.ShouCard[suit], tile);
    const int win = JudgeHu(seat);
    m_HuCurt[seat].nHuCard = tile;
    list_steps::Delete(player.ShouCard[suit], tile);
    m_HuCurt[seat].nState = HU_ZIMO;
    if (!win) {
        DebugLog("有人诈胡 at HandleHuZiMo");
        HandleZhaHu(seat);
        ClearHuCurt(seat);
        return;
    }
    // The method is added before ScoreOneHuCal so that the scoring can see it, and clearing the
    // mark keeps it from counting for a later win.
    if (m_bGangKai) {
        m_bGangKai = 0;
        AppendHuMethod(seat, METHOD_GANG_KAI);
    }
    // A win that passes the judgement but is refused by the scoring puts the seat back to owing a
    // discard.
    if (!ScoreOneHuCal(seat, INVALID_CHAIR)) {
        HandleZhaHu(seat);
        ClearHuCurt(seat);
        sysPhase = PhaseThinkingOutCard;
        m_nCurrentChair = seat;
        player.nState = PLAYER_OUTCARD;
        return;
    }
    ClearGangRecord();
    m_nBestChair = seat;
    m_nClaimCmd = CLIENT_HU;
    MarkWon(seat, tile);

    if (m_nHuCount <= 2) {
        const std::uint8_t next = NextUnHuChair(seat);
        if (next == seat) {
            DebugLog("find unHu player error, chair:%d", seat);
            return;
        }
        DrawTurn(next, false);
    } else {
        m_nEndReason = END_HU;
        HandleSetOver();
    }
}
