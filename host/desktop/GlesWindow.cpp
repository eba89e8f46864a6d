/*
 * Opens an SDL window with a GLES 2 context and ties the engine's renderer to it. The order
 * matters both ways: driver hints come before video init, attributes before the window, and the
 * context before the renderer, while teardown runs backwards. A failure part way returns null, and
 * the destructor releases whatever had been made by then.
 */
#include "GlesWindow.h"

#include <SDL.h>

#include <cstring>

namespace desktop {

GlesWindow::~GlesWindow() {
  if (context) SDL_GL_MakeCurrent(window, context);
  renderer.reset();  // its GL objects go while their context is current
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
}

void GlesWindow::noteResize() {
  int w = 0, h = 0;
  // The size in pixels, which can differ from the window's size on a high-density display.
  SDL_GL_GetDrawableSize(window, &w, &h);
  if (renderer) renderer->setOutputSize(w, h);
}

std::unique_ptr<GlesWindow> openGlesWindow(bool offscreen, int w, int h, std::string* error) {
  auto fail = [&](const char* what) {
    // The SDL error is read here, before the half-built window is torn down on return.
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  if (offscreen) {
    const char* current = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    // SDL picks its video driver at init, so one already running must stop before the hint can
    // count.
    if (current && std::strcmp(current, "offscreen") != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  }
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");  // EGL, as on the phone
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("video init");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  std::unique_ptr<GlesWindow> g(new GlesWindow());
  const Uint32 flags = SDL_WINDOW_OPENGL | (offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  g->window = SDL_CreateWindow("Seabrisk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!g->window) return fail("create GLES window");
  g->context = SDL_GL_CreateContext(g->window);
  if (!g->context) return fail("create GLES 2 context");
  SDL_GL_MakeCurrent(g->window, g->context);
  // On screen a swap waits for the display's refresh; offscreen nothing holds the frames back.
  SDL_GL_SetSwapInterval(offscreen ? 0 : 1);
  std::string why;
  g->renderer = engine::Gles2Renderer::create(SDL_GL_GetProcAddress, &why);
  if (!g->renderer) {
    if (error) *error = why;
    return nullptr;
  }
  g->noteResize();
  // The callback holds the plain window pointer, which stays good because the destructor drops the
  // renderer before the window.
  SDL_Window* win = g->window;
  g->renderer->setPresent([win] { SDL_GL_SwapWindow(win); });
  return g;
}

}  // namespace desktop
