// Desktop stand-in for the phone's View: a size, and touches handed to onTouchEvent.
package android.view;

public class View {
    private int width = 800, height = 480;

    public int getWidth() {
        return width;
    }

    public int getHeight() {
        return height;
    }

    // What the window manager does when the view is laid out.
    public void layout(int w, int h) {
        width = w;
        height = h;
    }

    public boolean onTouchEvent(MotionEvent event) {
        return false;
    }

    // The system's delivery of a touch to the view.
    public boolean dispatchTouchEvent(MotionEvent event) {
        return onTouchEvent(event);
    }
}
