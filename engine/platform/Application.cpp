#include "engine/platform/Application.h"

#include <cstdio>
#include <string>

namespace engine {

namespace {
Application* g_app = nullptr;
MessageBoxRecord g_box;
std::string g_title, g_message;
}  // namespace

Application::Application() { g_app = this; }

Application::~Application() {
  if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

bool Application::run() {
  if (launched_) return launchResult_;
  launched_ = true;
  launchResult_ = applicationDidFinishLaunching();
  return launchResult_;
}

void messageBox(const char* message, const char* title) {
  g_title = title ? title : "";
  g_message = message ? message : "";
  g_box.count++;
  g_box.lastTitle = g_title.c_str();
  g_box.lastMessage = g_message.c_str();
  std::fprintf(stderr, "[%s] %s\n", g_box.lastTitle, g_box.lastMessage);
}

const MessageBoxRecord& lastMessageBox() { return g_box; }

}  // namespace engine
