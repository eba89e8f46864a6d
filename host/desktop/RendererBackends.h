// The renderers the desktop program may open, one row each: a name and an open function.
// The flags choose a row (rendererFor); "none" is a row too, and opens no renderer: the
// director then walks the scene without transforms or quads, the fastest undrawn play.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Desktop.h"
#include "GlesWindow.h"
#include "engine/render/SdlRenderer.h"

struct SDL_Window;

namespace desktop {

// What a row opened. renderer is null for "none"; window is null without a visible window.
struct OpenedRenderer {
  std::unique_ptr<engine::SdlRenderer> sdl;
  std::unique_ptr<GlesWindow> gles;
  engine::Renderer* renderer = nullptr;
  SDL_Window* window = nullptr;
};

struct RendererBackend {
  const char* name;
  // False with *error (the whole line after "seabrisk: ") when nothing could be opened.
  bool (*open)(const Options& options, int w, int h, OpenedRenderer& out, std::string* error);
};
// window, gles2-window, gl, software, gles2-offscreen, none.
const std::vector<RendererBackend>& rendererBackends();
// The row --headless and --renderer choose.
const RendererBackend& rendererFor(const Options& options);

}  // namespace desktop
