// Desktop stand-in for the phone's AssetManager: the APK's assets are a folder here
// (-Dseabrisk.assets=DIR, or setRoot). A test can make reading fail after a number of files,
// as a process killed halfway through a copy would stop.
package android.content.res;

import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Arrays;

public final class AssetManager {
    private static volatile String root = System.getProperty("seabrisk.assets");
    private static volatile int failAfter = -1;  // files opened before reading fails; -1: never
    private static int opened;

    public static void setRoot(String dir) {
        root = dir;
    }

    public static synchronized void failAfterFiles(int n) {
        failAfter = n;
        opened = 0;
    }

    private static File file(String path) throws IOException {
        if (root == null) throw new IOException("no assets");
        return path.isEmpty() ? new File(root) : new File(root, path);
    }

    // The names in an asset folder; empty for a file or a missing name, as on a phone.
    public String[] list(String path) throws IOException {
        String[] names = file(path).list();
        if (names == null) return new String[0];
        Arrays.sort(names);
        return names;
    }

    public InputStream open(String path) throws IOException {
        synchronized (AssetManager.class) {
            if (failAfter >= 0 && opened++ >= failAfter) throw new IOException("the copy was cut short");
        }
        return new FileInputStream(file(path));
    }
}
