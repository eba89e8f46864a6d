/*
 * Records each notice, then shows it in an SDL box or, when that is off or fails, prints it to
 * stderr.
 */
#include "engine/platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>

namespace engine {

namespace {
bool g_interactive = false;
std::vector<MessageBox::Shown>& store() {
  static std::vector<MessageBox::Shown> s;
  return s;
}
}  // namespace

void MessageBox::show(const std::string& message, const std::string& title) {
  // Shown takes the title first, the reverse of the parameters; both are strings, so a swap would
  // still compile.
  store().push_back({title, message});
  if (g_interactive &&
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), nullptr) == 0)
    return;
  std::fprintf(stderr, "[%s] %s\n", title.c_str(), message.c_str());
}

void MessageBox::setInteractive(bool on) { g_interactive = on; }
bool MessageBox::isInteractive() { return g_interactive; }
const std::vector<MessageBox::Shown>& MessageBox::recorded() { return store(); }
void MessageBox::clearRecorded() { store().clear(); }

}  // namespace engine
