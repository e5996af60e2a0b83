// The platform bridge: requests from the game to its host shell, and the
// host's callbacks into the game.
//
// Owns the requests the game makes of the device's host shell (online
// configuration, interstitial advertisements, rewarded videos), each sent as
// one text message through JavaPlatform, and the entries through which the
// host answers (HostCallbacks.h, called by the native entry points of
// GameJNI.cpp and by the desktop host shell). Calls the engine's Java helper,
// notification centre, director and settings store, and GameConfigs. Called
// by start-up, the in-game menu, the result panel, the level map and the
// coin shop.
#pragma once

// A process-wide, reference-counted singleton holding no game data.
class PlatformHandler {
public:
    static constexpr int kVideoCoins = 52018;      // the table's coins video
    static constexpr int kVideoGoodCards = 52019;  // the table's good-cards video

    static PlatformHandler* getInstance();
    // Drops the process's reference; the next getInstance makes a new one.
    static void destroy();
    void retain();
    void release();
    int getReferenceCount() const { return referenceCount_; }

    // Each sends exactly one request and answers whether a host received it;
    // a screen whose video request was not received must not wait for a reward.
    bool getOnlineKey();
    bool initInterstitialAd();
    bool initVideoAd();
    bool showInterstitialAd();
    bool showAdVideo(int videoId);

    // Whether the game runs on a phone (its host is the Java side), not on the desktop.
    static bool IsPhone();

    // The start-up requests, in their order: online keys, interstitials, videos.
    void sendStartUpRequests();

private:
    PlatformHandler() = default;
    ~PlatformHandler() = default;
    int referenceCount_ = 1;
};
