// The window (or, headless, SDL's offscreen video driver) on an SDL OpenGL ES 2 context, drawn
// by the engine's own GLES 2 backend: what `--renderer gles2` opens. The phone's surface is the
// same kind of context.
#pragma once
#include <memory>
#include <string>

#include "engine/render/Gles2Renderer.h"

struct SDL_Window;

namespace desktop {

struct GlesWindow {
  SDL_Window* window = nullptr;
  void* context = nullptr;  // SDL_GLContext
  std::unique_ptr<engine::Gles2Renderer> renderer;
  ~GlesWindow();
  // The drawable's size in pixels, passed on to the renderer (after a resize).
  void noteResize();
};

// Null with *error when SDL gives no GLES 2 context or the backend cannot run on it.
std::unique_ptr<GlesWindow> openGlesWindow(bool offscreen, int w, int h, std::string* error);

}  // namespace desktop
