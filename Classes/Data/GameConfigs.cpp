/*
 * Keeps one settings object for the process and paces interstitials with a counter per screen,
 * measured against thresholds that initOnlineKey supplies. Screens built before that call are not
 * counted at all, so they do not shorten the wait for the first interstitial.
 */
#include "Classes/Data/GameConfigs.h"

#include "engine/base/Log.h"

namespace {
GameConfigs* gInstance = nullptr;
}

GameConfigs* GameConfigs::getInstance() {
    if (!gInstance) {
        gInstance = new GameConfigs();
        gInstance->init();
    }
    return gInstance;
}

void GameConfigs::destroy() {
    if (!gInstance) return;
    // The global is cleared before the release: a holder that called retain keeps the old object
    // alive, while getInstance already builds a new one.
    GameConfigs* instance = gInstance;
    gInstance = nullptr;
    instance->release();
}

void GameConfigs::retain() { ++referenceCount_; }

void GameConfigs::release() {
    if (--referenceCount_ == 0) delete this;
}

bool GameConfigs::init() {
    resultNum_ = selectNum_ = mainNum_ = 0;
    return true;
}

void GameConfigs::initOnlineKey(int resultCount, int selectCount, int mainCount) {
    setResultCount(resultCount);
    setSelectCount(selectCount);
    setMainCount(mainCount);
    hasOnlineKey_ = true;
    engine::DebugLog("result_count------>%d,select_count------>%d,main_count------->%d", resultCount, selectCount,
                     mainCount);
}

bool GameConfigs::CountScreenForInterstitial(InterstitialScreen screen) {
    // Before the host has sent its thresholds there is nothing to count against.
    if (!hasOnlineKey_) return false;
    int count = 0;
    int threshold = 0;
    switch (screen) {
        case InterstitialScreen::Result:
            // With a threshold of 3 the calls store 1, 2 and then 0, and the third answers true. A
            // threshold of 1 or less makes each call answer true.
            count = getResultNum() + 1;
            threshold = getResultCount();
            setResultNum(count >= threshold ? 0 : count);
            break;
        case InterstitialScreen::Select:
            count = getSelectNum() + 1;
            threshold = getSelectCount();
            setSelectNum(count >= threshold ? 0 : count);
            break;
        case InterstitialScreen::Main:
            count = getMainNum() + 1;
            threshold = getMainCount();
            setMainNum(count >= threshold ? 0 : count);
            break;
    }
    return count >= threshold;
}
