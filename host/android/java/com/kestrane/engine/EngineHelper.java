// The engine's support class: the two-argument keyed calls, and where the native side
// learns its folders.
package com.kestrane.engine;

public final class EngineHelper {
    public interface Key2Handler {
        String byKey2(String key, String arg);
    }

    private static volatile Key2Handler key2Handler;

    private EngineHelper() {}

    public static void setKey2Handler(Key2Handler handler) {
        key2Handler = handler;
    }

    // Called from native code: "ClipBoardCopy", "PhoneCallNumber", "openurlbybrowserview".
    public static String getStringByKey2(String key, String arg) {
        Key2Handler h = key2Handler;
        return h == null ? null : h.byKey2(key, arg);
    }

    // resourceRoot: the folder holding "Resources"; writable: the app's own files folder.
    public static native void nativeSetContext(String resourceRoot, String writable);
}
