// Desktop stand-in for the phone's Activity.
package android.app;

import android.content.Context;
import android.os.Bundle;

public class Activity extends Context {
    protected void onCreate(Bundle saved) {}

    // The desktop has no system to start the activity: a launcher calls this.
    public void create() {
        onCreate(new Bundle());
    }
}
