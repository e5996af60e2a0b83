// ReviewPanel: the coach's review of the hand in the replay viewer.
//
// "复盘" (in the viewer, or on the result panel, which opens the viewer on
// the hand just played) reviews every decision of the human's seat
// (HandReview.h) on a worker thread, with a progress bar meanwhile, so the
// frame never waits. Then the panel lists each decision: the step, the
// choice made, the coach's choice and the estimated loss with its
// uncertainty, the mistakes (a loss of at least half a point) in red, and a
// summary line: decisions, agreement rate, mean loss per decision, the
// largest loss. "上一处"/"下一处" step the viewer to the previous or next
// mistake, where the panel shows the comparison. A finished review of the
// human's hand is added to the statistics (PlayerStats.h).
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Data/HandReview.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SceneGraph.h"

class ReplayViewer;

class ReviewPanel : public engine::Node {
public:
    std::string_view ClassName() const override { return "ReviewPanel"; }
    // Asks the open viewer's panel to review its hand (the result panel's button).
    static constexpr const char* kStartNotification = "REVIEWHAND";
    static constexpr int kMaxListed = 14;

    // `touchPriority`: the viewer's band for controls.
    static std::unique_ptr<ReviewPanel> create(ReplayViewer* viewer, int touchPriority);
    ~ReviewPanel() override;

    // Reviews the viewer's hand; false when the viewer is closed or a review runs.
    bool Start();
    // Steps the viewer to the previous or next mistake; false when there is none.
    bool NextMistake(int direction);

    enum class Status { Idle, Working, Done };
    Status State() const { return status_; }
    const std::vector<ReviewedDecision>& Decisions() const { return decisions_; }
    const ReviewSummary& Summary() const { return summary_; }
    std::string SummaryText() const;
    static std::string DecisionText(const ReviewedDecision& d);
    // A small framed button with a text (the panel's and the result panel's "复盘").
    static std::unique_ptr<engine::MenuItemSprite> TextButton(const std::string& text, const std::string& name,
                                                              engine::MenuItem::Callback callback);
    nlohmann::json Describe() const;

private:
    void Poll();
    void Reset();
    void Rebuild();
    void ShowHere();

    ReplayViewer* viewer_ = nullptr;
    const void* reviewed_ = nullptr;  // the viewer's replay the review belongs to
    Status status_ = Status::Idle;
    std::shared_ptr<std::atomic<int>> done_, total_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::future<std::vector<ReviewedDecision>> pending_;
    std::vector<ReviewedDecision> decisions_;
    ReviewSummary summary_;
    int shownStep_ = -1;
    engine::MenuItem* start_ = nullptr;  // children, owned by the scene graph
    engine::MenuItem* prev_ = nullptr;
    engine::MenuItem* next_ = nullptr;
    engine::Node* box_ = nullptr;
    engine::Label* here_ = nullptr;
    std::vector<engine::Label*> lines_;
};
