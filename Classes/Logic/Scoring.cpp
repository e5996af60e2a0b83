// Scoring and settlement of CGameLogical: kong payments, win payments, false
// wins, the end-of-wall settlement and the result of the hand. All amounts
// are signed 64-bit integers in units of the base 6.
#include <cstring>

#include "Classes/Logic/GameLogical.h"
#include "engine/base/Log.h"

using engine::DebugLog;

namespace {

// Doubles from the base 6 with each further fan: 1 fan gives 6, 3 fan give 24, 5 fan give 96. The
// shift is by fan - 1, so fan must be at least 1.
std::int64_t WinValue(int fan) { return std::int64_t{6} << (fan - 1); }

}  // namespace

// Opens the record of one kong. It must run before that kong's GangPay calls, since it zeroes the
// deltas and the total they build up; m_llGangScore is left alone and keeps the sums of earlier
// kongs.
void CGameLogical::BeginGang(std::uint8_t maker, std::uint8_t recordedSeat) {
    std::memset(m_llGangDelta, 0, sizeof m_llGangDelta);
    m_bGangKai = 1;
    m_bGangFlag = 1;
    m_llGangPoints = 0;
    m_nGangRecordChair = recordedSeat;
    m_nGangMaker = maker;
    m_bGangPointsMoved = 0;
}

// With the flag down, ScoreOneHuCal no longer treats a discard as following a kong. Amounts
// already booked in m_llGangScore stay.
void CGameLogical::ClearGangRecord() {
    m_bGangFlag = 0;
    m_llGangPoints = 0;
    m_nGangRecordChair = INVALID_CHAIR;
    m_nGangMaker = INVALID_CHAIR;
    m_bGangPointsMoved = 0;
}

// Books one payer's share. The diagonal m_llGangScore[s][s] is the net kong score of seat s, while
// [maker][payer] keeps how much came from whom, which SettleNoCard needs for refunds. The payer's
// delta is assigned, so it holds one payment per kong; the maker's adds up over the payers.
void CGameLogical::GangPay(std::uint8_t maker, std::uint8_t payer, std::int64_t amount) {
    m_llGangDelta[payer] = -amount;
    m_llGangScore[payer][payer] -= amount;
    m_llGangDelta[maker] += amount;
    m_llGangScore[maker][maker] += amount;
    m_llGangScore[maker][payer] += amount;
    m_llGangPoints += amount;
}

// m_llHuDelta covers the current win alone, as ScoreOneHuCal zeroes it; the lose and win scores
// are running totals for CalculateSetResult.
void CGameLogical::WinPay(std::uint8_t payer, std::uint8_t winner, std::int64_t amount) {
    m_llHuDelta[payer] -= amount;
    m_llLoseScore[payer] -= amount;
    m_llHuDelta[winner] += amount;
    m_llWinScore[winner] += amount;
}

void CGameLogical::LogHuScores() {
    for (int seat = 0; seat < GAME_PLAYER; ++seat)
        DebugLog("---HU score[%d]: %ld---", seat, static_cast<long>(m_llHuDelta[seat]));
}

// Values one win by its fan and books the payments according to the record's state; answers 1 when
// paid and 0 when refused. The loser argument matters only for HU_DIANPAO.
int CGameLogical::ScoreOneHuCal(std::uint8_t winner, std::uint8_t loser) {
    if (!IsValidChair(winner)) {
        DebugLog("错误椅子号");
        return 0;
    }
    HU_CURT& record = m_HuCurt[winner];

    // A win on the kong maker's discard right after its kong.
    const bool onGangDiscard = record.nState == HU_DIANPAO && m_bGangFlag && loser == m_nGangMaker &&
                               winner != m_nGangRecordChair;
    // Appended before JudgeFan so that the method is already on the record when the fan is judged.
    if (onGangDiscard) AppendHuMethod(winner, METHOD_GANG_PAO);

    const int fan = JudgeFan(winner);
    if (fan < m_nMinFan) {
        ClearHuCurt(winner);
        return 0;
    }
    m_nNumFan[winner] = static_cast<std::uint8_t>(fan);
    const std::int64_t value = WinValue(fan);
    std::memset(m_llHuDelta, 0, sizeof m_llHuDelta);

    if (record.nState == HU_DIANPAO) {
        if (!IsValidChair(loser)) {
            DebugLog("错误椅子号");
            return 0;
        }
        // The kong's income moves once, to the first winner paid on this
        // discard; the kong maker's received entries go down by what moves, so
        // that a later refund returns only income it still holds.
        if (onGangDiscard && !m_bGangPointsMoved) {
            // If the maker took 6 from each of three seats, moved is 18: the winner's net rises by
            // 18, the maker's falls by 18, and the maker's entry for each of the three drops by 6.
            const std::int64_t moved = m_llGangPoints;
            m_llGangScore[winner][winner] += moved;
            m_llGangScore[loser][loser] -= moved;
            m_llGangScore[winner][loser] += moved;
            for (int j = 0; j < GAME_PLAYER; ++j) {
                if (j != loser && m_llGangDelta[j] < 0) m_llGangScore[loser][j] += m_llGangDelta[j];
            }
            m_bGangPointsMoved = 1;
        }
        WinPay(loser, winner, value);
        record.nPayerCount = 1;
        record.nPayer[0] = loser;
        DebugLog("%d 号赢家分数为%d", winner, static_cast<int>(value));
        DebugLog("%d 号输家分数为－%d", loser, static_cast<int>(value));
        LogHuScores();
        return 1;
    }

    if (record.nState == HU_ZIMO) {
        auto addPayer = [&](std::uint8_t payer) {
            if (record.nPayerCount < MAX_HU_PAYER) record.nPayer[record.nPayerCount++] = payer;
        };
        // A robbed kong also arrives as HU_ZIMO, but here the robbed seat alone pays.
        if (m_bRobGang && IsValidChair(m_nRobChair) && m_nRobChair != winner) {
            const std::uint8_t maker = m_nRobChair;
            // The robbed kong's income goes to the first robber paid, once.
            if (!m_bGangPointsMoved) {
                for (int j = 0; j < GAME_PLAYER; ++j) {
                    if (j == maker || m_bHu[j]) continue;
                    m_llGangScore[maker][maker] -= 6;
                    m_llGangScore[winner][winner] += 6;
                    m_llGangScore[winner][maker] += 6;
                    m_llGangScore[maker][j] -= 6;
                }
                m_bGangPointsMoved = 1;
            }
            // The maker pays one share for each seat an ordinary self-draw would charge, its own
            // included. With a value of 24 and three such seats it pays 72, plus 18 when
            // m_bZiMoJiaDi is set.
            for (int j = 0; j < GAME_PLAYER; ++j) {
                if (j == winner || m_bHu[j]) continue;
                WinPay(maker, winner, value);
                addPayer(maker);
                if (m_bZiMoJiaDi) {
                    m_llZiMoScore[maker] -= 6;
                    m_llZiMoScore[winner] += 6;
                }
            }
        } else {
            for (int j = 0; j < GAME_PLAYER; ++j) {
                if (j == winner || m_bHu[j]) continue;
                const std::uint8_t payer = static_cast<std::uint8_t>(j);
                WinPay(payer, winner, value);
                addPayer(payer);
                // The extra 6 per payer is kept out of m_llHuDelta, so LogHuScores does not show
                // it; CalculateSetResult adds it to the total.
                if (m_bZiMoJiaDi) {
                    m_llZiMoScore[payer] -= 6;
                    m_llZiMoScore[winner] += 6;
                }
            }
        }
        LogHuScores();
        return 1;
    }

    DebugLog("此人没有胡");
    DebugLog("m_HuCurt[nWinChair].nState == %d", record.nState);
    return 0;
}

// Takes a flat 96, as much as a 5 fan win is worth, from the seat and credits nobody, so this
// penalty does not balance out between the seats.
void CGameLogical::HandleZhaHu(std::uint8_t seat) {
    if (!IsValidChair(seat)) return;
    m_llWinScore[seat] -= 96;
    ++m_nHuFalseCount[seat];
    m_ChooseBuf[seat][CHOOSE_HU] = 0;
}

// The first pass sorts the seats that have not won into huaZhu, notReady and ready; the second
// pays. They cannot be merged, because the amounts depend on the final counts.
void CGameLogical::SettleNoCard() {
    int huaZhuCount = 0;
    int notReadyCount = 0;
    int wonCount = 0;
    int bestFan[GAME_PLAYER] = {};
    bool huaZhu[GAME_PLAYER] = {};
    bool notReady[GAME_PLAYER] = {};
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        if (m_bHu[seat]) {
            ++wonCount;
            continue;
        }
        if (JudgeHuaZhu(seat)) {
            m_PlayerData[seat].nState = PLAYER_HUAZHU;
            huaZhu[seat] = true;
            ++huaZhuCount;
            continue;
        }
        bestFan[seat] = JudgeDajiao(seat);
        if (bestFan[seat] == 0) {
            m_PlayerData[seat].nState = PLAYER_NOJIAO;
            notReady[seat] = true;
            ++notReadyCount;
        } else {
            m_HuCurt[seat].nState = HU_TING;
        }
    }

    if (huaZhuCount == GAME_PLAYER) {
        for (HU_CURT& record : m_HuCurt) record.nState = HU_NONE;
        return;
    }

    // Whoever is left after the winners, the huaZhu and the notReady seats is ready; payment needs
    // at least one seat on each side.
    const bool someReady = notReadyCount != GAME_PLAYER - huaZhuCount - wonCount;
    const bool daJiao = notReadyCount > 0 && someReady;
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        if (huaZhuCount > 0) {
            // Each huaZhu seat pays 96 to every seat that is not, winners included. With one among
            // four seats, it loses 288 and the others gain 96 each.
            if (huaZhu[seat]) m_llHuaZhuScore[seat] -= static_cast<std::int64_t>(GAME_PLAYER - huaZhuCount) * 96;
            else m_llHuaZhuScore[seat] += static_cast<std::int64_t>(huaZhuCount) * 96;
        }
        if (!daJiao) continue;
        if (!m_bHu[seat] && !huaZhu[seat] && m_HuCurt[seat].nState == HU_TING) {
            m_nNumFan[seat] = static_cast<std::uint8_t>(bestFan[seat]);
            const std::int64_t value = WinValue(bestFan[seat]);
            m_llDaJiaoScore[seat] += value * notReadyCount;
            for (int other = 0; other < GAME_PLAYER; ++other) {
                if (notReady[other]) m_llDaJiaoScore[other] -= value;
            }
        }
        // A notReady seat returns its kong income to those who paid it, but only if some seat is
        // ready, because of the continue above. Zeroing the entry keeps the matrix in step with
        // the refund.
        if (notReady[seat]) {
            for (int j = 0; j < GAME_PLAYER; ++j) {
                if (j == seat || m_llGangScore[seat][j] <= 0) continue;
                m_llGangScore[seat][seat] -= m_llGangScore[seat][j];
                m_llGangScore[j][j] += m_llGangScore[seat][j];
                m_llGangScore[seat][j] = 0;
            }
        }
    }
}

void CGameLogical::CalculateSetResult() {
    const bool noCard = m_nEndReason == END_NO_CARD;
    for (int seat = 0; seat < GAME_PLAYER; ++seat) {
        Score_Struct& score = m_Score[seat];
        std::memset(&score, 0, sizeof score);
        // The diagonal is already the net of all kong payments, so the per-payer entries must not
        // be added as well.
        score.lScore = m_llWinScore[seat] + m_llLoseScore[seat] + m_llZiMoScore[seat] + m_llGangScore[seat][seat];
        if (noCard) score.lScore += m_llHuaZhuScore[seat] + m_llDaJiaoScore[seat];
        score.lWin = score.lScore > 0;
        score.lLose = score.lScore < 0;
        score.lDraw = score.lScore == 0;
        score.lValid = 1;
    }
}
