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
#include <functional>
#include <optional>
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

// A review of one hand running on a thread of its own, with its progress.
// Destroying it stops the review at its next step and waits for that.
class ReviewJob {
public:
    explicit ReviewJob(HandRecord record);
    ~ReviewJob();
    ReviewJob(const ReviewJob&) = delete;
    ReviewJob& operator=(const ReviewJob&) = delete;
    // Whether the review is done (looks for at most a small share of a frame).
    bool Ready();
    // The decisions, once Ready.
    std::vector<ReviewedDecision> Take();
    int Done() const { return state_->done.load(); }
    int Total() const { return state_->total.load(); }
    const HandRecord& Record() const { return *record_; }

private:
    struct Shared {
        std::atomic<int> done{0}, total{0};
        std::atomic<bool> stop{false};
    };
    std::shared_ptr<HandRecord> record_;
    std::shared_ptr<Shared> state_;
    std::future<std::vector<ReviewedDecision>> pending_;
};

// A finished review handed to the viewer's panel (the object of kAdoptNotification).
struct FinishedReview {
    const HandRecord* record;
    std::vector<ReviewedDecision>* decisions;
};

class ReviewPanel : public engine::Node {
public:
    std::string_view ClassName() const override { return "ReviewPanel"; }
    // Asks the open viewer's panel to review its hand (the result panel's button).
    static constexpr const char* kStartNotification = "REVIEWHAND";
    // A review done elsewhere (the result panel's) for the hand the viewer shows.
    static constexpr const char* kAdoptNotification = "REVIEWDONE";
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
    void Adopt(const FinishedReview& finished);
    void Finish();
    std::unique_ptr<ReviewJob> job_;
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

// The result panel's "复盘": reviews the hand just played with a progress bar
// on the panel ("复盘中 k/N"), then opens the replay viewer on the hand with
// the review shown there.
class ResultReview : public engine::Node {
public:
    std::string_view ClassName() const override { return "ResultReview"; }
    static constexpr float kBarWidth = 300.0f;
    // `recordOf` gives the hand just played; `openViewer` opens the viewer on it.
    static std::unique_ptr<ResultReview> create(std::function<std::optional<HandRecord>()> recordOf,
                                                std::function<bool()> openViewer, engine::Vec2 at);
    // `at`: the left end of the bar, its caption left of it.
    bool Start();
    bool Running() const { return job_ != nullptr; }

private:
    void Poll();
    void Draw();
    std::function<std::optional<HandRecord>()> recordOf_;
    std::function<bool()> openViewer_;
    engine::Vec2 at_;
    std::unique_ptr<ReviewJob> job_;
};
