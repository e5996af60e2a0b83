package com.vkt.tolv.single;

import com.person.engine.EngineActivity;

/** The game's activity: it pauses and resumes the game around the host's own windows. */
public class tolvSingle extends EngineActivity {
    public native void nativePause();

    public native void nativeResume();
}
