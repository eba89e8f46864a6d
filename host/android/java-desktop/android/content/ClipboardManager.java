// Desktop stand-in: keeps the copied text, and the thread it was set on (a phone's clipboard
// belongs to the UI thread).
package android.content;

public class ClipboardManager {
    private static volatile CharSequence text;
    private static volatile String setOn;

    public void setText(CharSequence t) {
        text = t;
        setOn = android.app.Activity.isUiThread() ? "the UI thread" : Thread.currentThread().getName();
    }

    public static String lastThread() {
        return setOn;
    }

    public CharSequence getText() {
        return text;
    }

    public static String lastText() {
        CharSequence t = text;
        return t == null ? null : t.toString();
    }
}
