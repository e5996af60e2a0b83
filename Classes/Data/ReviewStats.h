// ReviewStats: the reviews of the player's hands over time, for the
// statistics page: the agreement rate with the coach (percent) and the mean
// loss per decision (hundredths of a point) of each of the last
// kReviewHistorySize reviewed hands, oldest first, each kept as one
// comma-separated text in the save store. A hand reviewed again right after
// its first review (the same record) is not counted twice.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/Data/HandReview.h"

namespace review_stats {

constexpr std::size_t kReviewHistorySize = 100;

struct History {
    std::vector<int> agreement;  // percent
    std::vector<int> loss;       // hundredths of a point per decision
};

// Adds the summary of one reviewed hand of the human's seat; false when it
// was the hand last added or nothing could be stored.
bool Add(const HandRecord& record, const ReviewSummary& summary);
History Read();

}  // namespace review_stats
