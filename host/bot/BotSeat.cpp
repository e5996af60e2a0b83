/*
 * Turns what happens at the table into protocol lines for a bot process, and the bot's answers
 * back into moves. Hand starts and observed moves advance step_; Decide compares it with askedAt_
 * to tell a repeated call about one question from a new one. A new question gets an id, a deadline
 * and a line to the bot, and repeated calls go on reading until an answer, the deadline or the
 * bot's end settles it.
 */
#include "host/bot/BotSeat.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace bot_host {
namespace {

constexpr std::size_t kProblemsKept = 5;

// Stale and Chosen have no text here because Decide handles both before it asks for a reason.
const char* Why(outside_bot::AnswerStatus status) {
    switch (status) {
        case outside_bot::AnswerStatus::NotJson: return "not a JSON line (or longer than 4096 bytes)";
        case outside_bot::AnswerStatus::Malformed: return "not {\"id\": N, \"choice\": K}";
        case outside_bot::AnswerStatus::WrongId: return "an id that was not asked";
        case outside_bot::AnswerStatus::NotACandidate: return "a choice that is not a candidate";
        default: return "";
    }
}

}  // namespace

std::unique_ptr<BotSeat> BotSeat::Start(Settings settings, std::string* error) {
    std::unique_ptr<BotSeat> seat(new BotSeat(std::move(settings)));
    seat->process_ = BotProcess::Start(seat->settings_.argv, seat->settings_.name, error);
    if (!seat->process_) return nullptr;
    return seat;
}

void BotSeat::Problem(std::string what) {
    engine::DebugLog("bot %s: %s", settings_.name.c_str(), what.c_str());
    // The log gets each problem, but the kept list stops at five, so a bot that fails all game
    // long cannot grow it.
    if (problems_.size() < kProblemsKept) problems_.push_back(std::move(what));
}

void BotSeat::HandStarted(const CGameLogical& logic, std::uint8_t seat) {
    ++step_;
    asking_ = false;  // an answer still awaited from the last hand is stale now
    process_->Send(feed_.Start(logic, seat));
}

void BotSeat::Observe(const CGameLogical& logic, const RelayMove& taken) {
    ++step_;
    asking_ = false;
    for (const std::string& line : feed_.Events(logic, taken)) process_->Send(line);
}

RelayMove BotSeat::Fallback(std::uint64_t* counter, const std::string& why, const RelayMove& fallback) {
    ++*counter;
    asking_ = false;
    Problem(why);
    return fallback;
}

std::optional<RelayMove> BotSeat::Decide(const CGameLogical& logic, const RelayMove& fallback) {
    // A question asked at step 7 keeps its id and deadline while step_ stays 7; once Observe makes
    // it 8, a fresh question is built.
    if (!asking_ || askedAt_ != step_) {
        if (!process_->Open()) {
            // Once a bot has gone its seat is the fallback's; that is said once.
            ++counts_.decisions;
            ++counts_.gone;
            if (counts_.gone == 1) Problem("gone (" + process_->Ended() + "): the level-4 robot plays on");
            return fallback;
        }
        question_ = outside_bot::OpenQuestion(logic, fallback.seat);
        // Leaves before the counts and asking_ change, so such a call uses up no id and shows in
        // no statistic.
        if (question_.candidates.empty()) return fallback;  // nothing this seat may choose
        ++counts_.decisions;
        asking_ = true;
        askedAt_ = step_;
        askedId_ = nextId_++;
        // The clock starts before the line is written, so time spent in Send counts against the
        // limit.
        deadline_ = BotProcess::Clock::now() + settings_.limit;
        process_->Send(feed_.Decide(logic, askedId_, question_));
    }
    const auto sliceEnd = std::min(deadline_, BotProcess::Clock::now() + settings_.waitSlice);
    std::string line;
    for (;;) {
        switch (process_->ReadLine(sliceEnd, &line)) {
            case BotProcess::Read::Line: {
                const outside_bot::Answer answer = outside_bot::ReadAnswer(line, askedId_, question_.candidates.size());
                // Reads on with the same sliceEnd, so leftover answers do not lengthen the wait.
                if (answer.status == outside_bot::AnswerStatus::Stale) continue;  // it was decided already
                if (answer.status == outside_bot::AnswerStatus::Chosen) {
                    asking_ = false;
                    return question_.candidates[answer.choice].move;
                }
                return Fallback(&counts_.invalid, "answer to " + std::to_string(askedId_) + ": " + Why(answer.status),
                                fallback);
            }
            case BotProcess::Read::Timeout:
                if (BotProcess::Clock::now() < deadline_) return std::nullopt;  // this slice is over: asked again later
                return Fallback(&counts_.late,
                                "no answer to " + std::to_string(askedId_) + " within " +
                                    std::to_string(settings_.limit.count()) + " ms",
                                fallback);
            case BotProcess::Read::Closed:
                // Counting here brings the next Decide to gone == 2 at least, which keeps its own
                // "gone" message from repeating this one.
                ++counts_.gone;
                asking_ = false;
                Problem("gone (" + process_->Ended() + ") before answering " + std::to_string(askedId_) +
                        ": the level-4 robot plays on");
                return fallback;
        }
    }
}

}  // namespace bot_host
