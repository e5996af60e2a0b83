// GameConfigs: the in-memory settings of one process.
//
// Holds what the host shell hands over at run time (its more-games and music
// wishes, the interstitial thresholds) and the three screens' interstitial
// counters. Nothing here is stored; every value starts afresh with the
// process. One reference-counted instance, created on first use; the
// platform bridge fills it, and the result panel, the level selection and the
// main menu ask it, through CountScreenForInterstitial, whether to request an
// interstitial advertisement.
#pragma once

// The screens that pace interstitial advertisements.
enum class InterstitialScreen { Result, Select, Main };

class GameConfigs {
public:
    static GameConfigs* getInstance();
    // Drops the process's reference; the next getInstance starts afresh.
    static void destroy();

    void retain();
    void release();
    int getReferenceCount() const { return referenceCount_; }

    virtual bool getIsMoreGame() const { return isMoreGame_; }
    virtual void setIsMoreGame(bool value) { isMoreGame_ = value; }
    virtual bool getIsNamed() const { return isNamed_; }
    virtual void setIsNamed(bool value) { isNamed_ = value; }
    virtual bool getIsMusic() const { return isMusic_; }
    virtual void setIsMusic(bool value) { isMusic_ = value; }
    virtual bool getIsAndGame3() const { return isAndGame3_; }
    virtual void setIsAndGame3(bool value) { isAndGame3_ = value; }

    virtual int getResultCount() const { return resultCount_; }
    virtual void setResultCount(int value) { resultCount_ = value; }
    virtual int getSelectCount() const { return selectCount_; }
    virtual void setSelectCount(int value) { selectCount_ = value; }
    virtual int getMainCount() const { return mainCount_; }
    virtual void setMainCount(int value) { mainCount_ = value; }

    virtual int getResultNum() const { return resultNum_; }
    virtual void setResultNum(int value) { resultNum_ = value; }
    virtual int getSelectNum() const { return selectNum_; }
    virtual void setSelectNum(int value) { selectNum_ = value; }
    virtual int getMainNum() const { return mainNum_; }
    virtual void setMainNum(int value) { mainNum_ = value; }

    // The host shell's thresholds; until they arrive no interstitial is asked for.
    void initOnlineKey(int resultCount, int selectCount, int mainCount);
    bool hasOnlineKey() const { return hasOnlineKey_; }

    // Counts one building of the screen. True when an interstitial is due:
    // the counter has reached the screen's threshold and starts again at 0.
    bool CountScreenForInterstitial(InterstitialScreen screen);

protected:
    GameConfigs() = default;
    virtual ~GameConfigs() = default;
    bool init();

private:
    int referenceCount_ = 1;
    bool isMoreGame_ = false;
    bool isNamed_ = false;
    bool isMusic_ = false;
    bool isAndGame3_ = false;
    bool hasOnlineKey_ = false;
    int resultCount_ = 0;
    int selectCount_ = 0;
    int mainCount_ = 0;
    int resultNum_ = 0;
    int selectNum_ = 0;
    int mainNum_ = 0;
};
