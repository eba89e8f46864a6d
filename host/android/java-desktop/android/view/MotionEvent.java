// Desktop stand-in for the phone's MotionEvent: every pointer down at once with its id and
// place, and the action (with the index of the pointer it concerns), as a phone reports them.
package android.view;

public final class MotionEvent {
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;
    public static final int ACTION_MASK = 0xff;
    public static final int ACTION_POINTER_INDEX_SHIFT = 8;

    private final int action;
    private final int[] ids;
    private final float[] xs, ys;

    private MotionEvent(int action, int[] ids, float[] xs, float[] ys) {
        this.action = action;
        this.ids = ids.clone();
        this.xs = xs.clone();
        this.ys = ys.clone();
    }

    // action may carry a pointer index (ACTION_POINTER_DOWN | index << ACTION_POINTER_INDEX_SHIFT).
    public static MotionEvent obtain(int action, int[] ids, float[] xs, float[] ys) {
        if (ids.length == 0 || ids.length != xs.length || ids.length != ys.length)
            throw new IllegalArgumentException("one id and place a pointer");
        return new MotionEvent(action, ids, xs, ys);
    }

    public int getAction() {
        return action;
    }

    public int getActionMasked() {
        return action & ACTION_MASK;
    }

    public int getActionIndex() {
        return (action >> ACTION_POINTER_INDEX_SHIFT) & 0xff;
    }

    public int getPointerCount() {
        return ids.length;
    }

    public int getPointerId(int index) {
        return ids[index];
    }

    public float getX(int index) {
        return xs[index];
    }

    public float getY(int index) {
        return ys[index];
    }

    public void recycle() {}
}
