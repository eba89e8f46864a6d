// The engine's activity: the keyed text calls of the native side land here and go to the
// handler the game's activity installs.
package com.kestrane.engine;

import android.app.Activity;

public class EngineActivity extends Activity {
    public interface KeyHandler {
        String byKey(String key);
    }

    private static volatile KeyHandler keyHandler;

    public static void setKeyHandler(KeyHandler handler) {
        keyHandler = handler;
    }

    // Called from native code: "VersionName", "PNP", "skychannel". Null when nobody answers.
    public static String getStringByKey(String key) {
        KeyHandler h = keyHandler;
        return h == null ? null : h.byKey(key);
    }

    public static native void CreateAvatarRet(String result);
}
