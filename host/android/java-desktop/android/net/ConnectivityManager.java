// Desktop stand-in: online unless -Dseabrisk.offline=true.
package android.net;

public class ConnectivityManager {
    public NetworkInfo getActiveNetworkInfo() {
        return Boolean.getBoolean("seabrisk.offline") ? null : new NetworkInfo();
    }
}
