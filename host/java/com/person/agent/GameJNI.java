package com.person.agent;

/** The game's native entry points that the host shell calls. */
public final class GameJNI {
    private GameJNI() {}

    /** The interstitial thresholds of the result panel, the level map and the main menu. */
    public static native void initOnlineKey(int resultCount, int selectCount, int mainCount);

    /** A rewarded video was watched: the value is the video id. */
    public static native void postReward(int value);

    /** The host's music wish, and whether the game stores it. */
    public static native void isMusice(boolean music, boolean flag);

    /** Whether the host offers more games, and the named flag. */
    public static native void postPress(boolean moreGame, boolean named);

    /** The distribution channel's name. */
    public static native void setChannel(String channel);

    public static native void isDebug();
}
