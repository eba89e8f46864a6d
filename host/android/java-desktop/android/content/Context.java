// Desktop stand-in for the phone's Context: just what the host classes touch.
package android.content;

import android.content.pm.PackageManager;
import java.io.File;

public class Context {
    public static final String CLIPBOARD_SERVICE = "clipboard";
    public static final String CONNECTIVITY_SERVICE = "connectivity";

    private final ClipboardManager clipboard = new ClipboardManager();
    private final android.net.ConnectivityManager connectivity = new android.net.ConnectivityManager();

    public Object getSystemService(String name) {
        if (CLIPBOARD_SERVICE.equals(name)) return clipboard;
        if (CONNECTIVITY_SERVICE.equals(name)) return connectivity;
        return null;
    }

    public String getPackageName() {
        return "com.kestrane.tidewick";
    }

    private final android.content.res.AssetManager assets = new android.content.res.AssetManager();

    public android.content.res.AssetManager getAssets() {
        return assets;
    }

    public PackageManager getPackageManager() {
        return new PackageManager();
    }

    // -Dseabrisk.files=DIR, else a folder under the temp dir.
    public File getFilesDir() {
        String dir = System.getProperty("seabrisk.files");
        return new File(dir != null ? dir : System.getProperty("java.io.tmpdir") + "/seabrisk-files");
    }

    public void startActivity(Intent intent) {
        synchronized (Intent.started) {
            Intent.started.add(intent);
        }
    }
}
