// The host's calls into the game.
package com.kestrane.tidewick.util;

public final class CommonJNITool {
    private CommonJNITool() {}

    public static native void isShowHud(boolean show);
    public static native void setNoticeShowState(int state);
    public static native void scheduleDilalog();
    public static native void postNotification(String name);
}
