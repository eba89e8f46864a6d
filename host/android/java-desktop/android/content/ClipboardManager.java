// Desktop stand-in: keeps the copied text.
package android.content;

public class ClipboardManager {
    private static volatile CharSequence text;

    public void setText(CharSequence t) {
        text = t;
    }

    public CharSequence getText() {
        return text;
    }

    public static String lastText() {
        CharSequence t = text;
        return t == null ? null : t.toString();
    }
}
