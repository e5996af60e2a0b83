/*
 * Runs the coach's review of a hand on a worker thread and shows the result beside the replay, by
 * two routes. ReviewPanel starts a ReviewJob, polls it and keeps its decisions; ResultReview runs
 * a job of its own, opens the viewer and posts the decisions, which ReviewPanel adopts. Both
 * routes meet in Finish, which summarises, adds to the statistics and redraws. Rebuild draws by
 * status_, so the status is set before each redraw, and reviewed_ ties a result to one replay so
 * that Poll can drop it when the viewer moves on.
 */
#include "Classes/Layer/ReviewPanel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "Classes/Data/ReviewStats.h"
#include "Classes/Layer/MenuWidgets.h"
#include "Classes/Layer/ReplayViewer.h"
#include "engine/assets/Texture.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"

namespace {

constexpr float kFontSize = 15.0f;
constexpr float kLineHeight = 22.0f;
constexpr float kPad = 8.0f;
constexpr float kBarWidth = 300.0f;
constexpr engine::Color3B kGold{255, 224, 120};
constexpr engine::Color3B kCream{255, 244, 220};
constexpr engine::Color3B kMistake{255, 140, 120};
// The longest one Ready call may hold up the thread that polls.
constexpr auto kFrameWait = std::chrono::milliseconds(2);

// Text beyond 31 characters is cut by snprintf rather than overrunning the buffer. 1.256 gives
// "1.26", and 0.5 with "%+.1f" gives "+0.5".
std::string Fixed(double x, const char* format = "%.2f") {
    char text[32];
    std::snprintf(text, sizeof text, format, x);
    return text;
}

}  // namespace

ReviewJob::ReviewJob(HandRecord record)
    : record_(std::make_shared<HandRecord>(std::move(record))), state_(std::make_shared<Shared>()) {
    // Set before the worker starts, so Total() gives the command count until the first progress
    // report replaces it.
    state_->total.store(static_cast<int>(record_->commands.size()));
    // The worker holds its own references to the record and the shared state and never touches the
    // ReviewJob itself. Its progress callback returns false once stop is set, which is how the
    // review learns to end early.
    pending_ = std::async(std::launch::async, [record = record_, state = state_] {
        return ReviewHand(*record, 1u, 0, [&](int k, int n) {
            state->done.store(k);
            state->total.store(n);
            return !state->stop.load();
        });
    });
}

ReviewJob::~ReviewJob() {
    // The flag must be set before the wait, or the destructor would sit through the rest of the
    // review. After Take the future is no longer valid and there is nothing to wait for.
    state_->stop.store(true);
    if (pending_.valid()) pending_.wait();
}

bool ReviewJob::Ready() { return pending_.valid() && pending_.wait_for(kFrameWait) == std::future_status::ready; }

// get() empties the future, so a second Take returns an empty list and Ready is false from then
// on. Called before Ready, it would block until the worker finishes.
std::vector<ReviewedDecision> ReviewJob::Take() { return pending_.valid() ? pending_.get() : std::vector<ReviewedDecision>{}; }

std::unique_ptr<ReviewPanel> ReviewPanel::create(ReplayViewer* viewer, int touchPriority) {
    auto panel = std::make_unique<ReviewPanel>();
    // The callbacks below keep this raw pointer. It stays good when the unique_ptr is handed on,
    // because the panel itself does not move.
    ReviewPanel* self = panel.get();
    panel->viewer_ = viewer;
    const engine::Size win = engine::Director::Instance().WinSize();
    auto menu = engine::Menu::Create();
    menu->SetTouchPriority(touchPriority);
    auto start = TextButton("复盘", "review-button", [self](engine::MenuItem*) { self->Start(); });
    start->SetPosition(win.width * 0.93f, win.height * 0.93f);
    panel->start_ = menu->AddItem(std::move(start));
    auto prev = TextButton("上一处", "review-prev", [self](engine::MenuItem*) { self->NextMistake(-1); });
    // 104 is the 96-wide button plus a gap of 8, to the left of the next button.
    prev->SetPosition(win.width * 0.93f - 104.0f, win.height * 0.93f);
    prev->SetVisible(false);
    panel->prev_ = menu->AddItem(std::move(prev));
    auto next = TextButton("下一处", "review-next", [self](engine::MenuItem*) { self->NextMistake(1); });
    // Shares its place with the start button. The two take turns: Poll shows start only when Idle,
    // and Rebuild shows this one only when Done.
    next->SetPosition(win.width * 0.93f, win.height * 0.93f);
    next->SetVisible(false);
    panel->next_ = menu->AddItem(std::move(next));
    panel->AddChild(std::move(menu), 3);
    panel->box_ = panel->AddChild(std::make_unique<engine::Node>(), 1);
    engine::NotificationCenter::Instance().AddObserver(self, kStartNotification, [self](void*) { self->Start(); });
    engine::NotificationCenter::Instance().AddObserver(self, kAdoptNotification, [self](void* object) {
        if (object) self->Adopt(*static_cast<const FinishedReview*>(object));
    });
    panel->Schedule("review_poll", [self](float) { self->Poll(); });
    return panel;
}

// Paints the button face in memory instead of loading a picture, once for each of the two looks
// handed to the menu item, each with its own label.
std::unique_ptr<engine::MenuItemSprite> ReviewPanel::TextButton(const std::string& text, const std::string& name,
                                                   engine::MenuItem::Callback callback) {
    auto look = [&](engine::Color4B fill) {
        std::vector<std::uint8_t> rgba(96 * 34 * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            // Four bytes make a pixel and 96 pixels a row: i = 400 is pixel 100, so x = 4, y = 1,
            // which falls in the two-pixel border.
            const size_t p = i / 4, x = p % 96, y = p / 96;
            const bool edge = x < 2 || y < 2 || x >= 94 || y >= 32;
            rgba[i] = edge ? 240 : fill.r;
            rgba[i + 1] = edge ? 210 : fill.g;
            rgba[i + 2] = edge ? 120 : fill.b;
            rgba[i + 3] = edge ? 255 : fill.a;
        }
        auto sprite = engine::Sprite::CreateWithTexture(std::make_shared<engine::Texture>(96, 34, std::move(rgba), "review-button"));
        auto label = menu_ui::MakeLabel(text, "Thonburi", 18.0f, kGold);
        label->SetPosition(48, 17);
        sprite->AddChild(std::move(label), 1);
        return sprite;
    };
    auto item = engine::MenuItemSprite::Create(look({20, 70, 48, 230}), look({40, 110, 70, 240}), nullptr,
                                               std::move(callback));
    item->SetName(name);
    return item;
}

// The observers registered in create hold a raw pointer to this panel, so they must go before it
// does.
ReviewPanel::~ReviewPanel() { engine::NotificationCenter::Instance().RemoveAllObservers(this); }

bool ReviewPanel::Start() {
    if (!viewer_ || !viewer_->IsOpen() || status_ == Status::Working) return false;
    // The same replay is already reviewed: its result stays, and the statistics do not count it
    // again.
    if (status_ == Status::Done && reviewed_ == viewer_->Replay()) return true;
    Reset();
    // Set after Reset, which clears it. Without it the next Poll would take the replay for a
    // different one and drop the job.
    reviewed_ = viewer_->Replay();
    job_ = std::make_unique<ReviewJob>(viewer_->Replay()->Record());
    status_ = Status::Working;
    Rebuild();
    return true;
}

// Takes over a review made elsewhere. It moves the decisions out of the sender's vector, leaving
// the sender without them, and keeps neither pointer of the message.
void ReviewPanel::Adopt(const FinishedReview& finished) {
    if (!viewer_ || !viewer_->IsOpen() || !finished.record || !finished.decisions) return;
    const HandRecord& shown = viewer_->Replay()->Record();
    // The hands are matched by equal walls and an equal number of commands, since the viewer's
    // record is a different object from the sender's.
    if (shown.wall != finished.record->wall || shown.commands.size() != finished.record->commands.size()) return;
    // Must come before the move below, because Reset clears decisions_; it also drops a job still
    // running here.
    Reset();
    reviewed_ = viewer_->Replay();
    decisions_ = std::move(*finished.decisions);
    Finish();
}

// Expects decisions_ to be filled and the viewer to be open on the reviewed hand, whose record
// goes to the statistics.
void ReviewPanel::Finish() {
    summary_ = SummaryOf(decisions_);
    status_ = Status::Done;
    review_stats::Add(viewer_->Replay()->Record(), summary_);
    Rebuild();
}

void ReviewPanel::Reset() {
    // Dropping a running job waits until its worker sees the stop flag, so this call can take a
    // moment.
    job_.reset();
    status_ = Status::Idle;
    decisions_.clear();
    summary_ = {};
    shownStep_ = -1;
    reviewed_ = nullptr;
    Rebuild();
}

void ReviewPanel::Poll() {
    const bool open = viewer_ && viewer_->IsOpen();
    // Another hand in the viewer (or none): the review was of the last one.
    if (status_ != Status::Idle && (!open || viewer_->Replay() != reviewed_)) Reset();
    // Runs after the check above, so a review just dropped brings the start button back in the
    // same poll.
    start_->SetVisible(open && status_ == Status::Idle);
    if (status_ == Status::Working) {
        if (job_ && job_->Ready()) {
            decisions_ = job_->Take();
            job_.reset();
            Finish();
        } else {
            // Redraws the whole box to move the progress bar on.
            Rebuild();
        }
        return;
    }
    // A finished list does not change, so only the comparison line follows the viewer's step.
    if (status_ == Status::Done && viewer_->Step() != shownStep_) ShowHere();
}

std::string ReviewPanel::SummaryText() const {
    return "决策 " + std::to_string(summary_.decisions) + " · 一致 " +
           std::to_string(static_cast<int>(100.0 * summary_.Agreement() + 0.5)) + "% · 平均损失 " +
           Fixed(summary_.meanLoss) + " · 最大损失 " + Fixed(summary_.largestLoss);
}

// weighing.best is used as an index into the options, so it must be a valid one. The loss and its
// error appear only where the choices differ.
std::string ReviewPanel::DecisionText(const ReviewedDecision& d) {
    const coach::Choice& best = d.weighing.options[static_cast<size_t>(d.weighing.best)].choice;
    std::string text = "第" + std::to_string(d.step) + "步 " + coach::ChoiceLabel(d.played);
    if (d.Agrees()) return text + "  ✓";
    return text + " → " + coach::ChoiceLabel(best) + "  损失 " + Fixed(d.loss) + "±" + Fixed(d.lossError);
}

bool ReviewPanel::NextMistake(int direction) {
    if (status_ != Status::Done || !viewer_ || !viewer_->IsOpen()) return false;
    const int here = viewer_->Step();
    // -1 means none found. Scanning the whole list for the nearest step needs no sorted order:
    // with mistakes at 5, 12 and 20 and the viewer at 12, forward gives 20 and back gives 5.
    int target = -1;
    for (const ReviewedDecision& d : decisions_) {
        if (d.loss < kReviewMistake) continue;
        if (direction > 0 && d.step > here && (target < 0 || d.step < target)) target = d.step;
        if (direction < 0 && d.step < here && d.step > target) target = d.step;
    }
    if (target < 0) return false;
    viewer_->GoToStep(target);
    ShowHere();
    return true;
}

void ReviewPanel::Rebuild() {
    box_->RemoveAllChildren();
    // These pointers refer to labels just removed with the box's children, so they are cleared at
    // once; ShowHere tests here_ before using it.
    lines_.clear();
    here_ = nullptr;
    prev_->SetVisible(status_ == Status::Done);
    next_->SetVisible(status_ == Status::Done);
    if (status_ == Status::Idle) return;
    const engine::Size win = engine::Director::Instance().WinSize();
    const float left = win.width * 0.655f;
    float y = win.height * 0.93f - 28.0f;
    auto add = [&](const std::string& text, engine::Color3B color, const char* name) {
        auto label = menu_ui::MakeLabel(text, "Thonburi", kFontSize, color);
        label->SetAnchorPoint({0, 1});
        label->SetPosition(left + kPad, y);
        label->SetName(name);
        engine::Label* made = box_->AddChild(std::move(label), 2);
        lines_.push_back(made);
        y -= kLineHeight;
        return made;
    };
    if (status_ == Status::Working) {
        // At least 1, so the bar's width never divides by zero; done is capped at total so the bar
        // stays inside its track. 7 of 28 gives 300 * 7 / 28 = 75.
        const int total = std::max(1, job_ ? job_->Total() : 1);
        const int done = std::min(job_ ? job_->Done() : 0, total);
        add("复盘中 " + std::to_string(done) + "/" + std::to_string(total), kGold, "review-progress");
        auto track = std::make_unique<engine::ColorLayer>(engine::Color4B{0, 0, 0, 170}, engine::Size{kBarWidth, 12});
        track->SetPosition(left + kPad, y - 6);
        box_->AddChild(std::move(track), 1);
        auto bar = std::make_unique<engine::ColorLayer>(engine::Color4B{90, 220, 130, 255},
                                                        engine::Size{kBarWidth * done / total, 12});
        bar->SetPosition(left + kPad, y - 6);
        bar->SetName("review-bar");
        box_->AddChild(std::move(bar), 2);
        return;
    }
    y -= 12.0f;  // below the buttons
    add(SummaryText(), kGold, "review-summary");
    const int count = static_cast<int>(decisions_.size());
    for (int i = 0; i < std::min(count, kMaxListed); ++i) {
        const ReviewedDecision& d = decisions_[static_cast<size_t>(i)];
        add(DecisionText(d), d.loss >= kReviewMistake ? kMistake : kCream, "review-line");
    }
    // With 20 decisions, 14 are listed and this line speaks of the other 6.
    if (count > kMaxListed) add("… 另有 " + std::to_string(count - kMaxListed) + " 个决策", kCream, "review-line");
    // Added empty to reserve its line in the height; ShowHere fills it in at the end.
    here_ = add("", kGold, "review-here");
    // y has moved down by 12 and then 22 a line, so three decisions, with summary and comparison,
    // give 12 + 5 * 22 + 8 = 130.
    const float height = win.height * 0.93f - 28.0f - y + kPad;
    auto background = std::make_unique<engine::ColorLayer>(engine::Color4B{0, 0, 0, 170},
                                                           engine::Size{win.width * 0.345f - 4.0f, height});
    background->SetPosition(left, y);
    box_->AddChild(std::move(background), 0);
    ShowHere();
}

void ReviewPanel::ShowHere() {
    // Remembered even when there is no label, so that Poll calls again only after the step
    // changes.
    shownStep_ = viewer_ && viewer_->IsOpen() ? viewer_->Step() : -1;
    if (!here_) return;
    std::string text;
    for (const ReviewedDecision& d : decisions_) {
        if (d.step != shownStep_) continue;
        const coach::Option& played = d.weighing.options[static_cast<size_t>(d.playedIndex)];
        const coach::Option& best = d.weighing.options[static_cast<size_t>(d.weighing.best)];
        text = "此处：你 " + coach::ChoiceLabel(played.choice) + " " + Fixed(played.mean, "%+.1f") + "，教练 " +
               coach::ChoiceLabel(best.choice) + " " + Fixed(best.mean, "%+.1f");
    }
    // Stays empty when no decision was made at this step, which wipes the text of the step before.
    here_->SetString(text);
}

nlohmann::json ReviewPanel::Describe() const {
    nlohmann::json out;
    out["state"] = status_ == Status::Idle ? "idle" : status_ == Status::Working ? "working" : "done";
    if (status_ == Status::Working && job_) out["progress"] = {job_->Done(), job_->Total()};
    if (status_ == Status::Done) {
        out["summary"] = {{"decisions", summary_.decisions},
                          {"agreement", summary_.Agreement()},
                          {"mean_loss", summary_.meanLoss},
                          {"largest_loss", summary_.largestLoss},
                          {"largest_step", summary_.largestStep},
                          {"text", SummaryText()}};
        nlohmann::json list = nlohmann::json::array();
        // Lists every decision, including those past kMaxListed that the panel only counts.
        for (const ReviewedDecision& d : decisions_) {
            list.push_back({{"step", d.step},
                            {"played", coach::ChoiceName(d.played)},
                            {"coach", coach::ChoiceName(d.weighing.options[static_cast<size_t>(d.weighing.best)].choice)},
                            {"loss", d.loss},
                            {"loss_error", d.lossError},
                            {"text", DecisionText(d)}});
        }
        out["decisions"] = list;
        out["here"] = here_ ? here_->String() : "";
    }
    return out;
}

std::unique_ptr<ResultReview> ResultReview::create(std::function<std::optional<HandRecord>()> recordOf,
                                                   std::function<bool()> openViewer, engine::Vec2 at) {
    auto node = std::make_unique<ResultReview>();
    node->recordOf_ = std::move(recordOf);
    node->openViewer_ = std::move(openViewer);
    node->at_ = at;
    ResultReview* self = node.get();
    node->Schedule("result_review_poll", [self](float) { self->Poll(); });
    return node;
}

bool ResultReview::Start() {
    // One job at a time: a second press while a review runs changes nothing.
    if (job_ || !recordOf_) return false;
    std::optional<HandRecord> record = recordOf_();
    if (!record) {
        engine::DebugLog("ResultReview: no hand to review");
        return false;
    }
    job_ = std::make_unique<ReviewJob>(std::move(*record));
    Draw();
    return true;
}

void ResultReview::Poll() {
    if (!job_) return;
    // The panel closed meanwhile: the review goes with it.
    if (!IsVisibleOnScreen()) {
        job_.reset();
        Draw();
        return;
    }
    if (!job_->Ready()) {
        Draw();
        return;
    }
    std::vector<ReviewedDecision> decisions = job_->Take();
    // A copy, because Record() refers to data the job holds and the job is dropped on the next
    // line.
    const HandRecord record = job_->Record();
    job_.reset();
    Draw();
    // The viewer on the hand, with the review in it.
    if (openViewer_ && openViewer_()) {
        // Sent only after the viewer has opened, since Adopt ignores the message otherwise. It
        // points at locals of this function, so a receiver must take what it needs during the
        // call.
        FinishedReview finished{&record, &decisions};
        engine::NotificationCenter::Instance().PostNotification(ReviewPanel::kAdoptNotification, &finished);
    }
}

void ResultReview::Draw() {
    RemoveAllChildren();
    // With no job this only clears the node, which is how Poll takes the bar away.
    if (!job_) return;
    const int total = std::max(1, job_->Total());
    const int done = std::min(job_->Done(), total);
    auto label = menu_ui::MakeLabel("复盘中 " + std::to_string(done) + "/" + std::to_string(total), "Thonburi",
                                    kFontSize, kGold);
    label->SetAnchorPoint({1, 0.5f});
    label->SetPosition(at_.x - 8.0f, at_.y);
    label->SetName("result-review-progress");
    AddChild(std::move(label), 2);
    // Inside this class kBarWidth is the member from the header, not the constant at the top of
    // this file. With at_.x = 400 the bar spans 400 to 700 and the caption ends at 392.
    auto track = std::make_unique<engine::ColorLayer>(engine::Color4B{0, 0, 0, 170}, engine::Size{kBarWidth, 12});
    track->SetPosition(at_.x, at_.y - 6.0f);
    AddChild(std::move(track), 1);
    auto bar = std::make_unique<engine::ColorLayer>(engine::Color4B{90, 220, 130, 255},
                                                    engine::Size{kBarWidth * done / total, 12});
    bar->SetPosition(at_.x, at_.y - 6.0f);
    bar->SetName("result-review-bar");
    AddChild(std::move(bar), 2);
}
