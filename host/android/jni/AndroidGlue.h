// The game's native library as the phone's host drives it: the state behind the JNI entry
// points (one renderer for the surface, the host bridge over JNI, the one application).
// Exposed for the JVM tests, which load this library into a real VM and look inside.
#pragma once
#include <string>
#include <thread>

namespace engine {
class Renderer;
}

namespace androidglue {

struct State {
  int jniVersion = 0;        // what JNI_OnLoad answered
  bool hostLoaderCached = false;
  int surfaceCreations = 0;  // nativeInit calls
  int contextsRestored = 0;  // of those, the ones that came with a new GL context
  int framesRun = 0;
  int framesWithGlErrors = 0;  // counted when SEABRISK_GL_CHECK is set (tests)
  int surfaceWidth = 0, surfaceHeight = 0;
  int touchesBegan = 0, touchesMoved = 0, touchesEnded = 0, touchesCancelled = 0;
  int touchIdsSeen = 0;  // a bit for each pointer id 0..31 seen beginning
  std::thread::id initThread, renderThread;  // where nativeInit and nativeRender last ran
  std::string rendererError;  // why there is no GLES 2 renderer (none: empty)
  std::string resourceRoot;
  std::string writablePath;
};

const State& state();
void noteLoaded(int jniVersion, bool loaderCached);
engine::Renderer* renderer();  // the GLES 2 backend on the surface's context

// What each entry point does, callable without Java (the JNI functions forward here).
void setContext(const std::string& resourceRoot, const std::string& writablePath);
// On the GL thread with the surface's new context current (every call is a new context).
void surfaceCreated(int width, int height);
void surfaceChanged(int width, int height);
void renderFrame();
void touch(int phase, int id, float x, float y);  // 0 began, 1 moved, 2 ended, 3 cancelled
bool keyDown(int androidKeyCode);                 // 4 Back, 82 Menu
void pause();
void resume();
void shutdown();  // the activity finishing: the engine and the game let go of everything

constexpr const char* kHostActivityClass = "com/kestrane/tidewick/Seabrisk";

}  // namespace androidglue
