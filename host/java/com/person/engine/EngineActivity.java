package com.person.engine;

/**
 * The engine's activity as the game's native library sees it: the upload
 * results it reports. On a phone this is the activity that hosts the engine's
 * view; here it is a plain class, so that a desktop Java VM can call it.
 */
public class EngineActivity {
    public native void nativeSetUploadResult(String version);

    public native void nativeSetUploadResultTRQM(String version);
}
