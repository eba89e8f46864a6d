// Runs the game through the host's entry points as the phone would. Used by the tests: a
// helper that loads the library in a test's isolated loader, and the `java` launcher's smoke
// run, which plays the system's part for the real activity (made, resumed, frames drawn on
// its GL view, paused, resumed, destroyed).
package com.kestrane.hosttest;

import com.kestrane.tidewick.Seabrisk;

public final class Launcher {
    private Launcher() {}

    // The activity comes up with its files in place already (the build's Resources): the
    // library loads (JNI_OnLoad) and learns its folders.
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

    // The activity as the phone starts it: its files come out of the assets.
    public static Seabrisk createRealActivity() {
        Seabrisk activity = new Seabrisk();
        activity.create();
        return activity;
    }

    public static void main(String[] args) {
        int frames = args.length > 0 ? Integer.parseInt(args[0]) : 100;
        Seabrisk activity = createActivity();
        activity.resume();
        if (!activity.view().drawFrames(frames, false)) throw new IllegalStateException("the GL thread hung");
        activity.pause();
        activity.resume();
        activity.view().drawFrames(1, false);
        activity.pause();
        activity.destroy();
        System.out.println("frames " + frames + " on " + activity.view().contextsMade() + " contexts");
    }
}
