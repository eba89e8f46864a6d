// The game's application object: the host calls launch once the engine is up, and tells it
// when the app goes to the background and comes back. One instance per process.
#pragma once

namespace engine {

class Application {
 public:
  Application();
  virtual ~Application();
  static Application* getInstance();  // the one made last, or null

  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  // Host side: calls the launch operation once; later calls return the first result.
  bool run();
  bool hasLaunched() const { return launched_; }

 private:
  bool launched_ = false;
  bool launchResult_ = false;
};

}  // namespace engine
