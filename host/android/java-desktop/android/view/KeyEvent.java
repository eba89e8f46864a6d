// Desktop stand-in for the phone's KeyEvent: the codes and actions the activity reads.
package android.view;

public class KeyEvent {
    public static final int KEYCODE_BACK = 4;
    public static final int KEYCODE_MENU = 82;
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;

    private final int action, keyCode, repeatCount;

    public KeyEvent(int action, int code) {
        this(action, code, 0);
    }

    public KeyEvent(int action, int code, int repeat) {
        this.action = action;
        this.keyCode = code;
        this.repeatCount = repeat;
    }

    public int getAction() {
        return action;
    }

    public int getKeyCode() {
        return keyCode;
    }

    public int getRepeatCount() {
        return repeatCount;
    }
}
