// The game's files out of the APK: the assets' Resources folder is copied to files/game/ on
// the first start and again when the app's version changes. The copy goes to a temporary
// folder that is renamed into place once whole, with the version written last, so a start cut
// short anywhere leaves the next start copying again.
package com.kestrane.tidewick;

import android.content.res.AssetManager;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;

public final class AssetInstaller {
    public static final String FOLDER = "game";
    public static final String MARKER = "installed-version";
    public static final String ASSETS = "Resources";

    private AssetInstaller() {}

    // True when files/game/ holds this version's files (copied now or before).
    public static boolean install(AssetManager assets, File filesDir, String version) {
        File game = new File(filesDir, FOLDER);
        if (version.equals(readMarker(game))) return true;
        File tmp = new File(filesDir, FOLDER + ".partial");
        File old = new File(filesDir, FOLDER + ".old");
        try {
            deleteTree(tmp);
            deleteTree(old);
            if (!tmp.mkdirs()) throw new IOException("cannot make " + tmp);
            copyTree(assets, ASSETS, new File(tmp, ASSETS));
            Files.write(new File(tmp, MARKER).toPath(), version.getBytes(StandardCharsets.UTF_8));
            if (game.exists() && !game.renameTo(old)) throw new IOException("cannot move the old files aside");
            if (!tmp.renameTo(game)) throw new IOException("cannot move the new files into place");
            deleteTree(old);
            return true;
        } catch (IOException e) {
            System.err.println("seabrisk: the game's files were not copied: " + e.getMessage());
            return false;
        }
    }

    static String readMarker(File game) {
        try {
            return new String(Files.readAllBytes(new File(game, MARKER).toPath()), StandardCharsets.UTF_8);
        } catch (IOException e) {
            return null;
        }
    }

    private static void copyTree(AssetManager assets, String path, File to) throws IOException {
        String[] names = assets.list(path);
        if (names.length == 0) {  // a file (the phone's list cannot tell an empty folder apart)
            try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(to)) {
                byte[] buf = new byte[1 << 16];
                for (int n; (n = in.read(buf)) > 0; ) out.write(buf, 0, n);
            }
            return;
        }
        if (!to.isDirectory() && !to.mkdirs()) throw new IOException("cannot make " + to);
        for (String name : names) copyTree(assets, path + "/" + name, new File(to, name));
    }

    static void deleteTree(File f) throws IOException {
        File[] children = f.listFiles();
        if (children != null)
            for (File c : children) deleteTree(c);
        if (f.exists() && !f.delete()) throw new IOException("cannot remove " + f);
    }
}
