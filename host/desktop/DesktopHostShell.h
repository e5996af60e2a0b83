// The desktop host shell: what a phone's Java host does, for the desktop game.
//
// Where no Java VM is attached, the platform bridge hands every request to
// this shell (platform::HostShell). It logs each request, answers the online
// keys with interstitial thresholds, shows no interstitial (logged only)
// unless asked to show a placeholder, plays a rewarded "video" as an overlay
// with a countdown and then posts the reward, and answers the music wish, the
// press flags, the channel and the upload results once after start-up. While
// one of its overlays is up it holds the director paused for the host, draws
// over every scene and takes every touch. Options make each way a host can
// fail reachable. It runs on the frame loop through a director frame hook, so
// it keeps going while the game is paused. Calls the platform bridge's host
// callbacks (exactly as the phone's native entries do) and the engine's
// scene layer; built into the desktop game.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Platform/HostShell.h"
#include "engine/scene/Touch.h"

namespace engine {
class Node;
class Label;
}  // namespace engine

namespace desktop {

struct HostShellOptions {
    // How the rewarded video ends.
    enum class Video {
        Normal,       // the countdown runs out, then the reward
        Unavailable,  // the request is turned down: not received
        Skip,         // the player closes it halfway: no reward
        Never,        // it plays to its end, the reward never comes
        Twice,        // the reward comes twice (the second one a frame later)
        WrongId,      // the reward carries another video's id
        Late,         // the reward comes long after the video has closed
        Sync,         // the reward comes inside the request, no video shown
        Thread,       // the reward comes from another thread
    };
    Video video = Video::Normal;
    double videoSeconds = 5.0;
    double lateSeconds = 10.0;
    // Show a placeholder overlay for interstitials instead of logging only.
    bool interstitial = false;
    double interstitialSeconds = 3.0;
    // The thresholds answered to getOnlineKey: result panel, level map, main menu.
    int resultCount = 3;
    int selectCount = 3;
    int mainCount = 3;
    // What the shell reports once after start-up.
    bool music = true;
    bool storeMusic = false;
    std::string channel = "desktop";
    std::string uploadResult = "desktop";
};

const char* VideoModeName(HostShellOptions::Video mode);
std::optional<HostShellOptions::Video> VideoModeFromName(std::string_view name);

// Reads one --host-* option at argv[i] (as "--name value" or "--name=value"),
// advancing i past a separate value. Answers false when argv[i] is no host
// option; sets error for a host option with a bad or missing value.
bool ParseHostShellOption(int argc, char** argv, int& i, HostShellOptions& options, std::string& error);
// The usage lines of the host options.
const char* HostShellUsage();

class DesktopHostShell : public platform::HostShell, private engine::TouchHandler {
public:
    enum class OverlayKind { None, Video, Interstitial };

    explicit DesktopHostShell(HostShellOptions options = {});
    ~DesktopHostShell() override;
    DesktopHostShell(const DesktopHostShell&) = delete;
    DesktopHostShell& operator=(const DesktopHostShell&) = delete;

    // Registers the shell with the bridge, the frame loop and touch input.
    void Install();
    void Uninstall();
    // The shell installed now, or nullptr (the scene dump asks it).
    static DesktopHostShell* Installed();

    bool Deliver(const std::string& message) override;

    // What the scene dump shows as "host": the request log, the overlay
    // (kind, video id, whole seconds left), the video mode and the director's
    // pause reasons.
    nlohmann::json DumpState() const;
    const std::vector<std::string>& Requests() const { return requests_; }
    OverlayKind Overlay() const { return overlay_; }
    int VideoId() const { return videoId_; }
    double SecondsLeft() const { return secondsLeft_; }
    const HostShellOptions& Options() const { return options_; }

    // One frame of the shell's own clock; the frame hook calls it.
    void Update(double delta);

private:
    struct Later {
        double seconds;
        std::function<void()> work;
    };
    bool ShowVideo(int videoId);
    bool ShowInterstitial();
    void OpenOverlay(OverlayKind kind, double seconds, int videoId);
    void CloseOverlay();
    void FinishVideo(bool watched);
    void UpdateLabels();
    void After(double seconds, std::function<void()> work);
    bool OnTouchBegan(engine::Touch& touch) override;

    HostShellOptions options_;
    bool installed_ = false;
    bool startUpAnswered_ = false;
    int frameHook_ = 0;
    std::vector<std::string> requests_;
    std::vector<Later> later_;
    OverlayKind overlay_ = OverlayKind::None;
    int videoId_ = 0;
    double secondsLeft_ = 0.0;
    double skipAt_ = -1.0;  // seconds left at which a skipped video closes
    int shownSeconds_ = -1;
    std::unique_ptr<engine::Node> overlayNode_;
    engine::Label* titleLabel_ = nullptr;
    engine::Label* detailLabel_ = nullptr;
    engine::Label* countdownLabel_ = nullptr;
    engine::Node* progressBar_ = nullptr;
    double totalSeconds_ = 0.0;
};

}  // namespace desktop
