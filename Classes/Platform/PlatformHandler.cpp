#include "Classes/Platform/PlatformHandler.h"

#include <string>

#include "Classes/Platform/HostCallbacks.h"
#include "Classes/Platform/JavaPlatform.h"

namespace {
PlatformHandler* gInstance = nullptr;
}

PlatformHandler* PlatformHandler::getInstance() {
    if (!gInstance) {
        gInstance = new PlatformHandler();
        // Created on the engine's thread at start-up: from here on, callbacks
        // from other threads are handed over at the start of each frame.
        platform::DrainEngineQueue();
    }
    return gInstance;
}

void PlatformHandler::destroy() {
    if (!gInstance) return;
    PlatformHandler* instance = gInstance;
    gInstance = nullptr;
    instance->release();
}

void PlatformHandler::retain() { ++referenceCount_; }

void PlatformHandler::release() {
    if (--referenceCount_ == 0) delete this;
}

bool PlatformHandler::IsPhone() { return JavaPlatform::HostIsPhone(); }

bool PlatformHandler::getOnlineKey() { return JavaPlatform::callStaticVoidMethod("common", "getOnlineKey"); }

// "initInterestitialAd" is the name on the wire; hosts expect that spelling.
bool PlatformHandler::initInterstitialAd() { return JavaPlatform::callStaticVoidMethod("ad", "initInterestitialAd"); }

bool PlatformHandler::initVideoAd() { return JavaPlatform::callStaticVoidMethod("ad", "initVideoAd"); }

bool PlatformHandler::showInterstitialAd() { return JavaPlatform::callStaticVoidMethod("ad", "showInterstitialAd"); }

bool PlatformHandler::showAdVideo(int videoId) {
    const std::string param = "\"videoId\": " + std::to_string(videoId);
    return JavaPlatform::callStaticVoidMethod("ad", "showVideoAd", param);
}

void PlatformHandler::sendStartUpRequests() {
    getOnlineKey();
    initInterstitialAd();
    initVideoAd();
}
