// Desktop stand-in.
package android.content.pm;

public class PackageInfo {
    public String versionName;
    public int versionCode;
}
