// Runs the game through the host's entry points as the phone's view would: the activity is
// made, the surface comes, frames are drawn, the activity ends. Used by the tests: a smoke
// run from the `java` launcher, and a helper that loads the library in a test's isolated loader.
package com.kestrane.hosttest;

import com.kestrane.engine.EngineRenderer;
import com.kestrane.tidewick.Seabrisk;

public final class Launcher {
    private Launcher() {}

    // The activity comes up: the library loads (JNI_OnLoad) and learns its folders.
    public static Seabrisk createActivity() {
        Seabrisk activity = new Seabrisk() {
            @Override
            protected String getResourceRoot() {
                String root = System.getProperty("seabrisk.resources");
                return root != null ? root : super.getResourceRoot();
            }
        };
        activity.create();
        return activity;
    }

    public static void main(String[] args) {
        int frames = args.length > 0 ? Integer.parseInt(args[0]) : 100;
        createActivity();
        EngineRenderer.nativeInit(800, 480);
        for (int i = 0; i < frames; ++i) EngineRenderer.nativeRender();
        EngineRenderer.nativeOnPause();
        EngineRenderer.nativeOnResume();
        EngineRenderer.nativeEnd();
        System.out.println("frames " + frames);
    }
}
