/*
 * Stands in for a phone's host on the desktop: takes the game's JSON requests, shows placeholder
 * ads and calls back through the platform bridge. Install registers the shell and a frame hook;
 * Deliver answers a request at once or queues work with After; Update, run by the hook, does the
 * work that is due and counts the open overlay down. One overlay is up at a time, described by
 * overlay_, videoId_ and secondsLeft_ from OpenOverlay to CloseOverlay, which also pause and
 * resume the game. The options choose how a video ends.
 */
#include "host/desktop/DesktopHostShell.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>

#include "Classes/Platform/HostCallbacks.h"
#include "engine/base/Utf8.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

namespace desktop {

namespace {

// Does not own the shell. Uninstall clears it just when it still points to the shell that is
// leaving.
DesktopHostShell* gInstalled = nullptr;

struct VideoModeEntry {
    HostShellOptions::Video mode;
    const char* name;
};
// Read in both directions, by name for the command line and by mode for logs and dumps. A mode
// without a row here would be printed as "normal" and could not be chosen by name.
constexpr VideoModeEntry kVideoModes[] = {
    {HostShellOptions::Video::Normal, "normal"},   {HostShellOptions::Video::Unavailable, "unavailable"},
    {HostShellOptions::Video::Skip, "skip"},       {HostShellOptions::Video::Never, "never"},
    {HostShellOptions::Video::Twice, "twice"},     {HostShellOptions::Video::WrongId, "wrong-id"},
    {HostShellOptions::Video::Late, "late"},       {HostShellOptions::Video::Sync, "sync"},
    {HostShellOptions::Video::Thread, "thread"},
};

// The two table videos swap ids; any other id is off by one.
int WrongId(int videoId) {
    if (videoId == 52018) return 52019;
    if (videoId == 52019) return 52018;
    return videoId + 1;
}

bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Written as !(value >= 0.0) so that NaN, which fails every comparison, is refused too. The
    // test of *end refuses trailing text such as "5s", and out keeps its old value on failure.
    if (text.empty() || *end != '\0' || !(value >= 0.0) || value > 3600.0) return false;
    out = value;
    return true;
}

bool ParseCount(const std::string& text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol returns the largest or smallest long on overflow, so a number too big to hold fails
    // the range test as well. The upper bound also keeps the cast to int exact.
    if (text.empty() || *end != '\0' || value < 0 || value > 1000000) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

const char* VideoModeName(HostShellOptions::Video mode) {
    for (const auto& entry : kVideoModes) {
        if (entry.mode == mode) return entry.name;
    }
    return "normal";
}

std::optional<HostShellOptions::Video> VideoModeFromName(std::string_view name) {
    for (const auto& entry : kVideoModes) {
        if (name == entry.name) return entry.mode;
    }
    return std::nullopt;
}

const char* HostShellUsage() {
    return "  --host-video=MODE          how the rewarded video ends: normal (default), unavailable, skip, never,\n"
           "                             twice, wrong-id, late, sync, thread\n"
           "  --host-video-seconds N     the video's countdown (default 5)\n"
           "  --host-late-seconds N      how long after the video a late reward comes (default 10)\n"
           "  --host-online-key R,S,M    interstitial thresholds: result panel, level map, main menu (default 3,3,3)\n"
           "  --host-interstitial        show a placeholder interstitial for a few seconds (default: log only)\n";
}

// Claims every argument that begins with --host-, so a misspelled one is reported here as unknown
// and not left to the caller's other parsers. A true result can therefore still come with an error
// set.
bool ParseHostShellOption(int argc, char** argv, int& i, HostShellOptions& options, std::string& error) {
    std::string arg = argv[i];
    if (arg.rfind("--host-", 0) != 0) return false;
    std::string name = arg, value;
    bool hasValue = false;
    if (auto equals = arg.find('='); equals != std::string::npos) {
        name = arg.substr(0, equals);
        value = arg.substr(equals + 1);
        hasValue = true;
    }
    // Uses the text after '=' when there was one, even if it is empty; otherwise it takes the next
    // argument. "--host-video=skip" leaves i where it is, while "--host-video skip" moves it on by
    // one.
    auto takeValue = [&]() -> bool {
        if (hasValue) return true;
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        value = argv[++i];
        return true;
    };
    if (name == "--host-interstitial") {
        if (hasValue) {
            error = "--host-interstitial takes no value";
            return true;
        }
        options.interstitial = true;
    } else if (name == "--host-video") {
        if (!takeValue()) return true;
        auto mode = VideoModeFromName(value);
        if (!mode) error = "--host-video wants normal, unavailable, skip, never, twice, wrong-id, late, sync or thread, not " + engine::QuoteForLine(value);
        else options.video = *mode;
    } else if (name == "--host-video-seconds" || name == "--host-late-seconds") {
        if (!takeValue()) return true;
        double seconds = 0.0;
        // The video needs a countdown above zero, but a late reward may have a delay of 0, which
        // means the next Update.
        if (!ParseSeconds(value, seconds) || (name == "--host-video-seconds" && seconds <= 0.0)) {
            error = name + " wants a number of seconds (up to 3600), not " + engine::QuoteForLine(value);
        } else if (name == "--host-video-seconds") {
            options.videoSeconds = seconds;
        } else {
            options.lateSeconds = seconds;
        }
    } else if (name == "--host-online-key") {
        if (!takeValue()) return true;
        int counts[3] = {0, 0, 0};
        std::size_t start = 0;
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            const std::size_t comma = value.find(',', start);
            const bool last = k == 2;
            // The first two counts must end at a comma and the third must not. "3,5,7" passes;
            // "3,5" fails at k = 1, where the comma is missing, and "3,5,7,9" fails at k = 2,
            // where there is one too many.
            if (last != (comma == std::string::npos)) {
                ok = false;
                break;
            }
            ok = ParseCount(value.substr(start, last ? std::string::npos : comma - start), counts[k]);
            // For the last count comma is npos and this wraps round to 0, which does no harm
            // because the loop ends there.
            start = comma + 1;
        }
        if (!ok) {
            error = "--host-online-key wants three counts R,S,M, not " + engine::QuoteForLine(value);
        } else {
            // Assigned once all three have been read, so a malformed list does not change some
            // thresholds and leave others.
            options.resultCount = counts[0], options.selectCount = counts[1], options.mainCount = counts[2];
        }
    } else {
        error = "unknown host option " + engine::QuoteForLine(arg);
    }
    return true;
}

DesktopHostShell::DesktopHostShell(HostShellOptions options) : options_(std::move(options)) {}

DesktopHostShell::~DesktopHostShell() { Uninstall(); }

DesktopHostShell* DesktopHostShell::Installed() { return gInstalled; }

// A repeated call does nothing. The bridge and the frame hook both keep a pointer to this object,
// so it must stay at its address until Uninstall, which the destructor runs.
void DesktopHostShell::Install() {
    if (installed_) return;
    installed_ = true;
    gInstalled = this;
    platform::SetHostShell(this);
    platform::DrainEngineQueue();  // hooks the bridge's hand-over queue into the frame loop
    engine::Director& director = engine::Director::Instance();
    frameHook_ = director.AddFrameHook([this](double delta) { Update(delta); });
    engine::DebugLog("host: desktop host shell (video %s, %.1f s; thresholds %d,%d,%d; interstitials %s)",
                     VideoModeName(options_.video), options_.videoSeconds, options_.resultCount,
                     options_.selectCount, options_.mainCount, options_.interstitial ? "shown" : "logged");
}

void DesktopHostShell::Uninstall() {
    if (!installed_) return;
    installed_ = false;
    // Closed while the shell is still registered, so that the hostPause sent when the overlay
    // opened gets its hostResume.
    if (overlay_ != OverlayKind::None) CloseOverlay();
    engine::Director& director = engine::Director::Instance();
    director.RemoveFrameHook(frameHook_);
    // Compared first, so that another shell registered in the meantime keeps its place.
    if (platform::GetHostShell() == this) platform::SetHostShell(nullptr);
    if (gInstalled == this) gInstalled = nullptr;
    // Waiting work is dropped, not run: a late reward that is still pending never reaches the
    // game.
    later_.clear();
}

// Returns whether the request was accepted. The text is recorded before it is parsed, so requests
// that are turned down appear in DumpState as well.
bool DesktopHostShell::Deliver(const std::string& message) {
    requests_.push_back(message);
    engine::DebugLog("host: request %s", message.c_str());
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
    // is tested next.
    const nlohmann::json request = nlohmann::json::parse(message, nullptr, false);
    // The order matters: request is const, and operator[] on a const json object requires the key
    // to exist, so contains has to come first. The videoId check below keeps the same order.
    if (request.is_discarded() || !request.is_object() || !request.contains("func") || !request["func"].is_string()) {
        engine::DebugLog("host: not a request; turned down");
        return false;
    }
    const std::string func = request["func"].get<std::string>();
    if (func == "getOnlineKey") {
        // Answered as a phone's host does after its network round trip: not inside the request.
        After(0.0, [this] { platform::initOnlineKey(options_.resultCount, options_.selectCount, options_.mainCount); });
        return true;
    }
    if (func == "initInterestitialAd" || func == "initVideoAd") return true;
    if (func == "showInterstitialAd") return ShowInterstitial();
    if (func == "showVideoAd") {
        const auto param = request.find("param");
        if (param == request.end() || !param->is_object() || !param->contains("videoId") ||
            !(*param)["videoId"].is_number_integer()) {
            engine::DebugLog("host: showVideoAd without a video id; turned down");
            return false;
        }
        return ShowVideo((*param)["videoId"].get<int>());
    }
    engine::DebugLog("host: unknown request %s; turned down", func.c_str());
    return false;
}

// Reports success even when nothing is put on screen, unlike ShowVideo, which returns false when
// no video can start.
bool DesktopHostShell::ShowInterstitial() {
    if (!options_.interstitial) {
        engine::DebugLog("host: interstitial not shown (desktop)");
        return true;
    }
    if (overlay_ != OverlayKind::None) {
        engine::DebugLog("host: interstitial while another overlay is up; not shown");
        return true;
    }
    OpenOverlay(OverlayKind::Interstitial, options_.interstitialSeconds, 0);
    return true;
}

bool DesktopHostShell::ShowVideo(int videoId) {
    using Video = HostShellOptions::Video;
    // Unavailable and Sync are settled here without an overlay, so they give the same answer
    // whether or not one is up. The remaining modes need a free screen and are told apart later,
    // in FinishVideo.
    switch (options_.video) {
        case Video::Unavailable:
            engine::DebugLog("host: no video available for %d; turned down", videoId);
            return false;
        case Video::Sync:
            engine::DebugLog("host: video %d answered inside the request", videoId);
            platform::rewardBack(videoId);
            return true;
        default:
            break;
    }
    if (overlay_ != OverlayKind::None) {
        engine::DebugLog("host: video %d while another overlay is up; turned down", videoId);
        return false;
    }
    OpenOverlay(OverlayKind::Video, options_.videoSeconds, videoId);
    // Measured in seconds left, not seconds played: a 5 s video is skipped once 2.5 s remain. A
    // negative value means there is no skip.
    skipAt_ = options_.video == Video::Skip ? options_.videoSeconds / 2.0 : -1.0;
    return true;
}

void DesktopHostShell::FinishVideo(bool watched) {
    using Video = HostShellOptions::Video;
    // Copied first because CloseOverlay sets videoId_ to 0. Closing before the switch also means
    // that hostResume has been called before a reward is sent.
    const int id = videoId_;
    CloseOverlay();
    if (!watched) {
        engine::DebugLog("host: video %d skipped; no reward", id);
        return;
    }
    switch (options_.video) {
        case Video::Never:
            engine::DebugLog("host: video %d watched; the reward never comes", id);
            break;
        case Video::Twice:
            platform::rewardBack(id);
            // Update has already gone through its due work when it calls FinishVideo, so the
            // second reward arrives in the next Update. The id is captured by value because
            // videoId_ is cleared by then.
            After(0.0, [id] { platform::rewardBack(id); });
            break;
        case Video::WrongId:
            engine::DebugLog("host: video %d watched; rewarded as %d", id, WrongId(id));
            platform::rewardBack(WrongId(id));
            break;
        case Video::Late:
            engine::DebugLog("host: video %d watched; the reward comes in %.1f s", id, options_.lateSeconds);
            After(options_.lateSeconds, [id] { platform::rewardBack(id); });
            break;
        // The join waits until rewardBack has returned on the other thread, so no thread outlives
        // this call.
        case Video::Thread:
            // Handed over by the bridge: delivered at the start of the next frame.
            std::thread([id] { platform::rewardBack(id); }).join();
            break;
        default:
            platform::rewardBack(id);
            break;
    }
}

// Callers have checked that no overlay is up. overlayNode_ owns the finished tree, while the
// Director, the labels and the bar are held as raw pointers into it. hostPause comes last, when
// the overlay is complete.
void DesktopHostShell::OpenOverlay(OverlayKind kind, double seconds, int videoId) {
    overlay_ = kind;
    videoId_ = videoId;
    secondsLeft_ = seconds;
    // No rounded count of seconds can equal -1, so the first UpdateLabels is sure to write the
    // countdown text.
    shownSeconds_ = -1;
    engine::Director& director = engine::Director::Instance();
    const engine::Size size = director.WinSize();
    auto root = std::make_unique<engine::Node>();
    root->SetName("host");
    root->AddChild(std::make_unique<engine::ColorLayer>(engine::Color4B{0, 0, 0, 215}, size));
    const engine::Size panelSize{560.0f, 280.0f};
    auto* panel = root->AddChild(std::make_unique<engine::ColorLayer>(engine::Color4B{38, 52, 70, 255}, panelSize));
    panel->SetPosition((size.width - panelSize.width) / 2, (size.height - panelSize.height) / 2);
    const bool video = kind == OverlayKind::Video;
    auto title = engine::Label::Create(video ? "激励视频" : "插屏广告", "Verdana-Bold", 44);
    auto detail = engine::Label::Create(video ? "视频编号 " + std::to_string(videoId) : "桌面占位广告", "Verdana", 28);
    auto countdown = engine::Label::Create("", "Verdana", 32);
    title->SetPosition(panelSize.width / 2, 210);
    detail->SetPosition(panelSize.width / 2, 140);
    countdown->SetPosition(panelSize.width / 2, 75);
    countdown->SetColor({255, 214, 90});
    // The time left as a bar that empties.
    constexpr float kBarWidth = 440.0f;
    auto* track = panel->AddChild(std::make_unique<engine::ColorLayer>(engine::Color4B{20, 28, 40, 255},
                                                                       engine::Size{kBarWidth, 10.0f}));
    track->SetPosition((panelSize.width - kBarWidth) / 2, 28);
    // A child of the track, so UpdateLabels can take the full width from its parent while this
    // node shrinks.
    progressBar_ = track->AddChild(std::make_unique<engine::ColorLayer>(engine::Color4B{255, 214, 90, 255},
                                                                        engine::Size{kBarWidth, 10.0f}));
    // Needed before the UpdateLabels call below, which scales the bar by secondsLeft_ /
    // totalSeconds_.
    totalSeconds_ = seconds;
    // The positions and colour are set above because the moves leave these unique_ptrs empty; from
    // here on the labels are reached through the pointers AddChild returns.
    titleLabel_ = panel->AddChild(std::move(title));
    detailLabel_ = panel->AddChild(std::move(detail));
    countdownLabel_ = panel->AddChild(std::move(countdown));
    overlayNode_ = std::move(root);
    UpdateLabels();
    director.SetOverlay(overlayNode_.get());
    // Before every handler of the game: while the overlay is up, no touch reaches the game.
    if (!director.GetTouchDispatcher().HasHandler(this)) {
        director.GetTouchDispatcher().AddTargetedHandler(this, std::numeric_limits<int>::min(), true);
    }
    engine::DebugLog("host: %s overlay up (%s%.1f s)", video ? "video" : "interstitial",
                     video ? ("video " + std::to_string(videoId) + ", ").c_str() : "", seconds);
    platform::hostPause();
}

void DesktopHostShell::CloseOverlay() {
    engine::Director& director = engine::Director::Instance();
    // The Director is made to let go before reset frees the tree. The comparison leaves an overlay
    // set by someone else in place.
    if (director.Overlay() == overlayNode_.get()) director.SetOverlay(nullptr);
    director.GetTouchDispatcher().RemoveHandler(this);
    overlayNode_.reset();
    // These pointed into the tree just freed; UpdateLabels takes a null countdownLabel_ to mean
    // that there is nothing to draw.
    titleLabel_ = detailLabel_ = countdownLabel_ = nullptr;
    progressBar_ = nullptr;
    overlay_ = OverlayKind::None;
    videoId_ = 0;
    secondsLeft_ = 0.0;
    skipAt_ = -1.0;
    engine::DebugLog("host: overlay closed");
    platform::hostResume();
}

void DesktopHostShell::UpdateLabels() {
    if (!countdownLabel_) return;
    if (progressBar_ && totalSeconds_ > 0.0) {
        // With a track of 440, 5 s in total and 2 s left, the bar is 440 * 2 / 5 = 176 wide.
        const engine::Size full = progressBar_->Parent()->ContentSize();
        progressBar_->SetContentSize({static_cast<float>(full.width * secondsLeft_ / totalSeconds_), full.height});
    }
    // Rounded up, so 4.2 s shows as 5 and 0 appears just at the end. Taking off 1e-9 first keeps a
    // rounding remainder such as 3.0000000001 from showing as 4.
    const int seconds = static_cast<int>(std::ceil(secondsLeft_ - 1e-9));
    // The bar moves on each call, but the text is rebuilt only when the whole second changes.
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    countdownLabel_->SetString(overlay_ == OverlayKind::Video ? "剩余 " + std::to_string(seconds) + " 秒，看完可获得奖励"
                                                              : std::to_string(seconds) + " 秒后关闭");
}

void DesktopHostShell::After(double seconds, std::function<void()> work) {
    // The work never runs inside this call; a delay of 0 means the next time Update goes through
    // later_.
    later_.push_back({seconds, std::move(work)});
}

void DesktopHostShell::Update(double delta) {
    // Uninstall does not reset this flag, so installing the same object again does not repeat the
    // settings.
    if (!startUpAnswered_) {
        // Once after start-up, as a phone's host reports its own settings.
        startUpAnswered_ = true;
        platform::isMusiced(options_.music, options_.storeMusic);
        platform::createMoreGame(false, false);
        platform::setChannel(options_.channel);
        platform::setUploadResult(options_.uploadResult);
        platform::setUploadResultTRQM(options_.uploadResult);
    }
    // Work due now; what it adds waits for a later frame.
    std::vector<std::function<void()>> due;
    // Delays shrink by the frame's own delta, so 10 s at 60 frames a second come due after about
    // 600 frames. erase returns the entry that follows, which is why that branch does not advance
    // the iterator.
    for (auto entry = later_.begin(); entry != later_.end();) {
        entry->seconds -= delta;
        if (entry->seconds <= 1e-9) {
            due.push_back(std::move(entry->work));
            entry = later_.erase(entry);
        } else {
            ++entry;
        }
    }
    for (auto& work : due) work();

    // Looked at after the due work, so an overlay opened by that work already loses this frame's
    // delta.
    if (overlay_ == OverlayKind::None) return;
    secondsLeft_ = std::max(0.0, secondsLeft_ - delta);
    // Tested before the normal end, so a single long frame that takes the time from above the skip
    // point down to 0 still counts as skipped and brings no reward.
    if (overlay_ == OverlayKind::Video && skipAt_ >= 0.0 && secondsLeft_ <= skipAt_ + 1e-9) {
        FinishVideo(false);
        return;
    }
    // FinishVideo and CloseOverlay both free the labels and reset the state, so the method returns
    // without touching them.
    if (secondsLeft_ <= 1e-9) {
        if (overlay_ == OverlayKind::Video) FinishVideo(true);
        else CloseOverlay();
        return;
    }
    UpdateLabels();
}

// Claims the touch while an overlay is up, and lets it pass to the game's handlers otherwise.
bool DesktopHostShell::OnTouchBegan(engine::Touch&) { return overlay_ != OverlayKind::None; }

nlohmann::json DesktopHostShell::DumpState() const {
    // These values stand when nothing is shown. videoId also stays null for an interstitial, which
    // has no id.
    nlohmann::json overlay = {{"kind", "none"}, {"videoId", nullptr}, {"secondsLeft", 0}};
    if (overlay_ != OverlayKind::None) {
        overlay["kind"] = overlay_ == OverlayKind::Video ? "video" : "interstitial";
        if (overlay_ == OverlayKind::Video) overlay["videoId"] = videoId_;
        // Rounded in the same way as the label, so a dump and the screen agree on the seconds.
        overlay["secondsLeft"] = static_cast<int>(std::ceil(secondsLeft_ - 1e-9));
    }
    const engine::Director& director = engine::Director::Instance();
    return {{"requests", requests_},
            {"overlay", overlay},
            {"videoMode", VideoModeName(options_.video)},
            {"paused", {{"game", director.IsPausedFor(engine::PauseReason::Game)},
                        {"host", director.IsPausedFor(engine::PauseReason::Host)}}}};
}

}  // namespace desktop
