// The review of a hand as one standalone page: everything inline (style,
// script, the tile pictures drawn as SVG), nothing fetched. The page steps
// through the decisions ("上一个"/"下一个", the arrow keys, or #d=K in the
// address for the K-th decision, counted from 1), showing the seat's tiles at
// each, the options compared and the summary.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Data/HandReview.h"

// The JSON lines of xuezhan-cli review: one decision, and the summary.
nlohmann::ordered_json ReviewLine(const ReviewedDecision& decision);
nlohmann::ordered_json SummaryLine(const ReviewSummary& summary, unsigned seatMask, std::uint64_t seed);

// Writes the page whole or not at all; false with the reason.
bool WriteReviewPage(const std::string& path, const HandRecord& record, const std::vector<ReviewedDecision>& decisions,
                     const ReviewSummary& summary, std::string* why);
