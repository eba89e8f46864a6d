// The desktop's GL surface: a real EGL context with no display, made by the test's native
// helper (-Dseabrisk.egl=PATH names its library). Without it the view runs with no context.
package android.opengl;

final class EglStandIn {
    private static final boolean loaded = load();

    private EglStandIn() {}

    private static boolean load() {
        String path = System.getProperty("seabrisk.egl");
        if (path == null || path.isEmpty()) return false;
        System.load(path);
        return true;
    }

    static boolean available() {
        return loaded;
    }

    // A context of w x h pixels made current on the calling thread; 0 when none.
    static native long create(int w, int h);
    static native void destroy(long context);
    // The current frame's pixels, RGBA, bottom row first (glReadPixels).
    static native byte[] readPixels(int w, int h);
}
