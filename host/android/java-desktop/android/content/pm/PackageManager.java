// Desktop stand-in.
package android.content.pm;

public class PackageManager {
    public PackageInfo getPackageInfo(String packageName, int flags) {
        PackageInfo info = new PackageInfo();
        info.versionName = System.getProperty("seabrisk.version", "0.1.0");
        info.versionCode = Integer.getInteger("seabrisk.versionCode", 1);
        return info;
    }
}
