// Desktop stand-in: an intent is recorded when started.
package android.content;

import android.net.Uri;
import java.util.ArrayList;
import java.util.List;

public class Intent {
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public static final String ACTION_DIAL = "android.intent.action.DIAL";
    static final List<Intent> started = new ArrayList<>();

    private final String action;
    private final Uri data;

    public Intent(String action, Uri data) {
        this.action = action;
        this.data = data;
    }

    public String getAction() {
        return action;
    }

    public Uri getData() {
        return data;
    }

    // "ACTION DATA" of the last started intent, or null.
    public static String lastStarted() {
        synchronized (started) {
            if (started.isEmpty()) return null;
            Intent i = started.get(started.size() - 1);
            return i.action + " " + i.data;
        }
    }
}
