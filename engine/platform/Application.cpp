/*
 * Registers the newest application object for lookup and keeps the outcome of its single launch.
 */
#include "engine/platform/Application.h"

namespace engine {

namespace {
Application* g_app = nullptr;
}  // namespace

Application::Application() { g_app = this; }

Application::~Application() {
  if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

bool Application::run() {
  if (launched_) return launchResult_;
  // Set before the launch, so a nested run() returns false instead of launching again.
  launched_ = true;
  launchResult_ = applicationDidFinishLaunching();
  return launchResult_;
}

}  // namespace engine
