// Desktop stand-in.
package android.os;

public class Bundle {}
