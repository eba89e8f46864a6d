// The engine's activity: a GLES 2 view drawn by the game on the view's GL thread, the phone's
// keys and life cycle passed on there, and the keyed text calls of the native side.
package com.kestrane.engine;

import android.app.Activity;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.view.KeyEvent;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

public class EngineActivity extends Activity {
    public interface KeyHandler {
        String byKey(String key);
    }

    private static volatile KeyHandler keyHandler;
    protected GLSurfaceView view;
    private boolean wasPaused;  // the first resume is the start, not a return to the game

    public static void setKeyHandler(KeyHandler handler) {
        keyHandler = handler;
    }

    // Called from native code: "VersionName", "PNP", "skychannel". Null when nobody answers.
    public static String getStringByKey(String key) {
        KeyHandler h = keyHandler;
        return h == null ? null : h.byKey(key);
    }

    public static native void CreateAvatarRet(String result);

    @Override
    protected void onCreate(Bundle saved) {
        super.onCreate(saved);
        view = new EngineGLSurfaceView(this);
        view.setEGLContextClientVersion(2);
        view.setRenderer(new EngineRenderer(this, view));
        setContentView(view);
    }

    public GLSurfaceView view() {
        return view;
    }

    // On the GL thread before the game sees a surface: what must be ready by then.
    protected void beforeSurface() {}

    @Override
    protected void onResume() {
        super.onResume();
        view.onResume();  // a new surface and context: nativeInit again
        if (wasPaused) view.queueEvent(EngineRenderer::nativeOnResume);
    }

    @Override
    protected void onPause() {
        wasPaused = true;
        view.queueEvent(EngineRenderer::nativeOnPause);
        view.onPause();  // the surface and its context go
        super.onPause();
    }

    @Override
    protected void onDestroy() {
        // The game ends on its own thread; the activity waits a little for it.
        CountDownLatch ended = new CountDownLatch(1);
        view.queueEvent(() -> {
            EngineRenderer.nativeEnd();
            ended.countDown();
        });
        try {
            ended.await(5, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        super.onDestroy();
    }

    @Override
    public boolean onKeyDown(int keyCode, KeyEvent event) {
        if (keyCode == KeyEvent.KEYCODE_BACK || keyCode == KeyEvent.KEYCODE_MENU) {
            if (event.getRepeatCount() == 0) view.queueEvent(() -> EngineRenderer.nativeKeyDown(keyCode));
            return true;  // the game answers Back itself (its quit question)
        }
        return super.onKeyDown(keyCode, event);
    }
}
