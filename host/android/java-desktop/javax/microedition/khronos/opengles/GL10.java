// Desktop stand-in: the phone hands this to the renderer's callbacks; ours never uses it.
package javax.microedition.khronos.opengles;

public interface GL10 {}
