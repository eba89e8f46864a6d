// Device facts and requests of the game that are not keyed texts.
package com.kestrane.tidewick.util;

import android.content.Context;
import android.net.ConnectivityManager;
import android.net.NetworkInfo;

public final class DeviceTool {
    public static final int MSG_CLOSE_NOTICE = 3;

    public interface MessageSink {
        void onMessage(int what);
    }

    private static volatile Context context;
    private static volatile MessageSink sink;

    private DeviceTool() {}

    public static void init(Context c, MessageSink messages) {
        context = c;
        sink = messages;
    }

    public static boolean isConnectingToInternet() {
        Context c = context;
        if (c == null) return false;
        ConnectivityManager cm = (ConnectivityManager) c.getSystemService(Context.CONNECTIVITY_SERVICE);
        if (cm == null) return false;
        NetworkInfo info = cm.getActiveNetworkInfo();
        return info != null && info.isConnected();
    }

    // 3: close the notice web view shown over the map.
    public static void sendMsg(int what) {
        MessageSink s = sink;
        if (s != null) s.onMessage(what);
    }
}
