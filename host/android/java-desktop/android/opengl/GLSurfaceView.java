// Desktop stand-in for the phone's GLSurfaceView. Like the phone's it owns a GL thread: the
// renderer's callbacks and queued events run there, the context is made when the view
// resumes and destroyed when it pauses (a new one, and onSurfaceCreated again, on resume).
// Frames are drawn when the test asks (drawFrames), where a phone draws them continuously;
// each frame can be read back with glReadPixels on the GL thread.
package android.opengl;

import android.content.Context;
import android.view.View;
import java.util.ArrayDeque;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

public class GLSurfaceView extends View {
    public static final int RENDERMODE_WHEN_DIRTY = 0;
    public static final int RENDERMODE_CONTINUOUSLY = 1;

    public interface Renderer {
        void onSurfaceCreated(GL10 gl, EGLConfig config);
        void onSurfaceChanged(GL10 gl, int width, int height);
        void onDrawFrame(GL10 gl);
    }

    private Renderer renderer;
    private int clientVersion;
    private final ArrayDeque<Runnable> queue = new ArrayDeque<>();
    private Thread glThread;
    private boolean exiting;
    private long context;
    private boolean surface;
    private volatile byte[] lastFrame;
    private volatile int contextsMade;

    public GLSurfaceView(Context context) {}

    public void setEGLContextClientVersion(int version) {
        clientVersion = version;
    }

    public int getEGLContextClientVersion() {
        return clientVersion;
    }

    public void setPreserveEGLContextOnPause(boolean preserve) {}

    public void setRenderMode(int mode) {}

    public void setRenderer(Renderer r) {
        if (renderer != null) throw new IllegalStateException("setRenderer has already been called");
        renderer = r;
        glThread = new Thread(this::loop, "GLThread");
        glThread.setDaemon(true);
        glThread.start();
    }

    public void queueEvent(Runnable r) {
        synchronized (queue) {
            queue.add(r);
            queue.notifyAll();
        }
    }

    public void requestRender() {}

    // The surface comes (again): a new context, then onSurfaceCreated and onSurfaceChanged.
    public void onResume() {
        queueEvent(() -> {
            if (surface) return;
            surface = true;
            if (EglStandIn.available()) context = EglStandIn.create(getWidth(), getHeight());
            ++contextsMade;
            renderer.onSurfaceCreated(null, null);
            renderer.onSurfaceChanged(null, getWidth(), getHeight());
        });
    }

    // The surface goes with its context (the phone's default when the activity pauses).
    public void onPause() {
        queueEvent(() -> {
            if (context != 0) EglStandIn.destroy(context);
            context = 0;
            surface = false;
        });
    }

    // Test hook: n frames drawn on the GL thread (while there is a surface); with readBack the
    // last one's pixels are kept. Waits until they are done.
    public boolean drawFrames(int n, boolean readBack) {
        CountDownLatch done = new CountDownLatch(1);
        queueEvent(() -> {
            for (int i = 0; i < n && surface; ++i) renderer.onDrawFrame(null);
            if (readBack && context != 0) lastFrame = EglStandIn.readPixels(getWidth(), getHeight());
            done.countDown();
        });
        return await(done);
    }

    // Test hook: waits until every queued event has run on the GL thread.
    public boolean waitForGlThread() {
        CountDownLatch done = new CountDownLatch(1);
        queueEvent(done::countDown);
        return await(done);
    }

    public byte[] lastFrame() {
        return lastFrame;
    }

    public int contextsMade() {
        return contextsMade;
    }

    public Thread glThread() {
        return glThread;
    }

    // What the phone does when the view leaves its window: the GL thread ends.
    public void onDetachedFromWindow() {
        onPause();
        synchronized (queue) {
            exiting = true;
            queue.notifyAll();
        }
        try {
            glThread.join(10000);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private static boolean await(CountDownLatch l) {
        try {
            return l.await(120, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return false;
        }
    }

    private void loop() {
        while (true) {
            Runnable r;
            synchronized (queue) {
                while (queue.isEmpty() && !exiting) {
                    try {
                        queue.wait();
                    } catch (InterruptedException e) {
                        return;
                    }
                }
                if (queue.isEmpty()) return;
                r = queue.poll();
            }
            r.run();
        }
    }
}
