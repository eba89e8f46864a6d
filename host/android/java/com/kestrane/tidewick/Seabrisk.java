// The game's activity: answers the native side's keyed calls and device questions.
package com.kestrane.tidewick;

import android.content.ClipboardManager;
import android.content.Context;
import android.content.Intent;
import android.content.pm.PackageInfo;
import android.net.Uri;
import android.os.Bundle;
import com.kestrane.engine.EngineActivity;
import com.kestrane.engine.EngineHelper;
import com.kestrane.tidewick.util.DeviceTool;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.UUID;

public class Seabrisk extends EngineActivity {
    public static final String LIBRARY = "seabrisk_android";
    public static final String CHANNEL = "official";

    private volatile boolean noticeShown;
    private Thread installer;
    private volatile boolean installed;

    // System.loadLibrary on a phone; a test names the built file with -Dseabrisk.native=PATH.
    public static void loadNativeLibrary() {
        String path = System.getProperty("seabrisk.native");
        if (path != null && !path.isEmpty()) System.load(path);
        else System.loadLibrary(LIBRARY);
    }

    @Override
    protected void onCreate(Bundle saved) {
        loadNativeLibrary();
        super.onCreate(saved);
        // The files come out of the APK while the window comes up; the surface waits for them.
        installer = new Thread(() -> installed = AssetInstaller.install(getAssets(), getFilesDir(), versionTag()),
                               "assets");
        installer.start();
        EngineActivity.setKeyHandler(this::answer);
        EngineHelper.setKey2Handler(this::answer2);
        DeviceTool.init(this, what -> {
            if (what == DeviceTool.MSG_CLOSE_NOTICE) noticeShown = false;
        });
        EngineHelper.nativeSetContext(getResourceRoot(), getFilesDir().getAbsolutePath() + "/");
    }

    @Override
    protected void beforeSurface() {
        try {
            installer.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    public boolean assetsInstalled() {
        return installed;
    }

    // A new build copies the files again: its version code and name.
    String versionTag() {
        PackageInfo info = getPackageManager().getPackageInfo(getPackageName(), 0);
        return info == null ? "" : info.versionCode + " " + info.versionName;
    }

    // Where the unpacked game data lives (the folder that holds "Resources").
    protected String getResourceRoot() {
        return new File(getFilesDir(), "game").getAbsolutePath() + "/";
    }

    public boolean isNoticeShown() {
        return noticeShown;
    }

    String answer(String key) {
        switch (key) {
            case "VersionName": {
                PackageInfo info = getPackageManager().getPackageInfo(getPackageName(), 0);
                return info == null ? null : info.versionName;
            }
            case "PNP": return deviceId();
            case "skychannel": return CHANNEL;
            default: return null;
        }
    }

    String answer2(String key, String arg) {
        switch (key) {
            // These come on the GL thread; the clipboard and other activities are the UI thread's.
            case "ClipBoardCopy":
                runOnUiThread(() -> {
                    ClipboardManager cm = (ClipboardManager) getSystemService(Context.CLIPBOARD_SERVICE);
                    if (cm != null) cm.setText(arg);
                });
                return "";
            case "PhoneCallNumber":
                runOnUiThread(() -> startActivity(new Intent(Intent.ACTION_DIAL, Uri.parse("tel:" + arg))));
                return "";
            case "openurlbybrowserview":
                if (arg.startsWith("http://") || arg.startsWith("https://"))
                    runOnUiThread(() -> startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(arg))));
                return "";
            default: return null;
        }
    }

    // Made once and kept in the app's files: the same id on every call on one device.
    private synchronized String deviceId() {
        File f = new File(getFilesDir(), "device_id");
        try {
            if (f.isFile()) {
                String id = new String(Files.readAllBytes(f.toPath()), StandardCharsets.US_ASCII).trim();
                if (id.matches("[0-9a-f]{32}")) return id;
            }
            String id = UUID.randomUUID().toString().replace("-", "");
            f.getParentFile().mkdirs();
            Files.write(f.toPath(), id.getBytes(StandardCharsets.US_ASCII));
            return id;
        } catch (IOException e) {
            return null;
        }
    }
}
