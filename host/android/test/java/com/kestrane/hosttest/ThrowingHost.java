// A host whose every method throws: the native side must answer empty and leave nothing pending.
package com.kestrane.hosttest;

public final class ThrowingHost {
    private ThrowingHost() {}

    public static String getStringByKey(String key) {
        throw new IllegalStateException("host failed on " + key);
    }

    public static String getStringByKey2(String key, String arg) {
        throw new IllegalStateException("host failed on " + key);
    }

    public static boolean isConnectingToInternet() {
        throw new IllegalStateException("no network service");
    }

    public static void sendMsg(int what) {
        throw new IllegalStateException("no handler for " + what);
    }
}
