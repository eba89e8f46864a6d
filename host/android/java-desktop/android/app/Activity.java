// Desktop stand-in for the phone's Activity. Its life-cycle calls run on a "main" thread of
// its own, as the system calls them on the UI thread; runOnUiThread posts there from any
// other thread. A launcher or test plays the system's part (create, resume, pause, destroy).
package android.app;

import android.content.Context;
import android.os.Bundle;
import android.view.KeyEvent;
import android.view.View;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;

public class Activity extends Context {
    private static volatile Thread mainThread;
    private static final ExecutorService main = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "main");
        t.setDaemon(true);
        mainThread = t;
        return t;
    });
    private View content;
    private boolean finishing;

    protected void onCreate(Bundle saved) {}
    protected void onResume() {}
    protected void onPause() {}
    protected void onDestroy() {}

    public boolean onKeyDown(int keyCode, KeyEvent event) {
        return false;
    }

    public void setContentView(View view) {
        content = view;
    }

    public View contentView() {
        return content;
    }

    public void finish() {
        finishing = true;
    }

    public boolean isFinishing() {
        return finishing;
    }

    public final void runOnUiThread(Runnable r) {
        if (Thread.currentThread() == mainThread) r.run();
        else main.execute(r);
    }

    public static boolean isUiThread() {
        return Thread.currentThread() == mainThread;
    }

    // The system's side, each on the main thread and waited for.
    public void create() {
        onMain(() -> onCreate(new Bundle()));
    }

    public void resume() {
        onMain(this::onResume);
    }

    public void pause() {
        onMain(this::onPause);
    }

    public void destroy() {
        onMain(this::onDestroy);
    }

    public boolean keyDown(int keyCode) {
        final boolean[] handled = {false};
        onMain(() -> handled[0] = onKeyDown(keyCode, new KeyEvent(KeyEvent.ACTION_DOWN, keyCode)));
        return handled[0];
    }

    // Waits until everything posted to the main thread so far has run.
    public static void waitForUiThread() {
        onMain(() -> {});
    }

    private static void onMain(Runnable r) {
        if (Thread.currentThread() == mainThread) {
            r.run();
            return;
        }
        Future<?> f = main.submit(r);
        try {
            f.get(120, TimeUnit.SECONDS);
        } catch (Exception e) {
            throw new IllegalStateException(e);
        }
    }
}
