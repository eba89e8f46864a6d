// The application object the engine calls at launch and when the app leaves and returns.
#pragma once

class GameApp {
 public:
  static constexpr double kAnimationInterval = 0.04;  // 25 frames a second
  static constexpr float kDesignWidth = 800.f;
  static constexpr float kDesignHeight = 480.f;

  virtual ~GameApp() = default;
  virtual bool applicationDidFinishLaunching();
  virtual void applicationDidEnterBackground();
  virtual void applicationWillEnterForeground();
  // The app is about to end: the record is written whole now, so the gold on screen (catches
  // of the last seconds, a rampage's volleys) is what the next start has.
  virtual void applicationWillTerminate();

  // The host's surface entry: the first call makes the one application object and
  // launches it; a later call (surface made again, process alive) only tells the engine's
  // objects to rebuild and leaves the game as it is.
  static void nativeInit(int width, int height);
  static GameApp* sharedApplication();  // null before the first nativeInit
  static void destroyForTests();
};
