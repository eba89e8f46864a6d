// The asset copy driven from a test: a folder of assets, a files folder, a version, and the
// number of files after which reading fails (-1: never), as a start cut short would.
package com.kestrane.hosttest;

import android.content.res.AssetManager;
import com.kestrane.tidewick.AssetInstaller;
import java.io.File;

public final class AssetCheck {
    private AssetCheck() {}

    public static boolean install(String assets, String filesDir, String version, int failAfter) {
        AssetManager.setRoot(assets);
        AssetManager.failAfterFiles(failAfter);
        try {
            return AssetInstaller.install(new AssetManager(), new File(filesDir), version);
        } finally {
            AssetManager.failAfterFiles(-1);
            AssetManager.setRoot(System.getProperty("seabrisk.assets"));
        }
    }
}
