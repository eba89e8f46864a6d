// The surface's renderer: the GL thread's calls into the game. The view calls these on its
// render thread; everything native runs there (touches and keys are queued to it too).
package com.kestrane.engine;

import android.opengl.GLSurfaceView;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

public final class EngineRenderer implements GLSurfaceView.Renderer {
    public static final int KEYCODE_BACK = 4;
    public static final int KEYCODE_MENU = 82;

    private final EngineActivity activity;
    private final GLSurfaceView view;

    EngineRenderer(EngineActivity activity, GLSurfaceView view) {
        this.activity = activity;
        this.view = view;
    }

    // Each call comes with a new context (the first, or one after the surface was lost):
    // the native side makes every picture again on it.
    @Override
    public void onSurfaceCreated(GL10 gl, EGLConfig config) {
        activity.beforeSurface();
        nativeInit(view.getWidth(), view.getHeight());
    }

    @Override
    public void onSurfaceChanged(GL10 gl, int width, int height) {
        nativeResize(width, height);
    }

    @Override
    public void onDrawFrame(GL10 gl) {
        nativeRender();
    }

    public static native void nativeInit(int width, int height);
    public static native void nativeResize(int width, int height);
    public static native void nativeRender();
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesMove(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesCancel(int id, float x, float y);
    public static native boolean nativeKeyDown(int keyCode);
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native void nativeEnd();
}
