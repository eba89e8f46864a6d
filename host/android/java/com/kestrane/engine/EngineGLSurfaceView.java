// The game's GL view: a GLES 2 surface whose touches go to the game on the GL thread, every
// pointer of an event with its own id.
package com.kestrane.engine;

import android.content.Context;
import android.opengl.GLSurfaceView;
import android.view.MotionEvent;

public class EngineGLSurfaceView extends GLSurfaceView {
    public EngineGLSurfaceView(Context context) {
        super(context);
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        final int n = event.getPointerCount();
        final int[] ids = new int[n];
        final float[] xs = new float[n], ys = new float[n];
        for (int i = 0; i < n; ++i) {
            ids[i] = event.getPointerId(i);
            xs[i] = event.getX(i);
            ys[i] = event.getY(i);
        }
        final int index = event.getActionIndex();
        switch (event.getActionMasked()) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN:
                queueEvent(() -> EngineRenderer.nativeTouchesBegin(ids[index], xs[index], ys[index]));
                return true;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP:
                queueEvent(() -> EngineRenderer.nativeTouchesEnd(ids[index], xs[index], ys[index]));
                return true;
            case MotionEvent.ACTION_MOVE:
                queueEvent(() -> {
                    for (int i = 0; i < n; ++i) EngineRenderer.nativeTouchesMove(ids[i], xs[i], ys[i]);
                });
                return true;
            case MotionEvent.ACTION_CANCEL:
                queueEvent(() -> {
                    for (int i = 0; i < n; ++i) EngineRenderer.nativeTouchesCancel(ids[i], xs[i], ys[i]);
                });
                return true;
            default:
                return false;
        }
    }
}
