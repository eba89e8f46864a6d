/*
 * Turns the headless and GLES options into one row of a table and lets that row's function open
 * the renderer. rendererFor picks the row by name; the row's open function fills an
 * OpenedRenderer, either through takeSdl for the SDL renderers or through openGles for the GLES
 * ones. The unique_ptr in the result owns the renderer, and the plain renderer pointer beside it
 * refers to the same object, so it is valid only as long as that owner lives. Rows that need a
 * visible window check the video driver before they create anything.
 */
#include "RendererBackends.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace desktop {
namespace {

// Without a display SDL falls back to its offscreen driver, whose "window" nobody sees: the
// program would play on unseen. Only a driver asked for by name (SDL_VIDEODRIVER, as the
// tests do) may be one that shows nothing.
bool windowDriverAvailable(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot open a window: ") + SDL_GetError() + " (--headless plays without one)";
    return false;
  }
  // The driver is known only once the video subsystem is up, so the check has to follow the init.
  // On success the subsystem stays initialised for the window that is opened next.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool unseen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (unseen && !(asked && *asked)) {
    // Undoes the init above, so a refusal leaves no video subsystem reference behind.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    *error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
             "--headless plays without one";
    return false;
  }
  return true;
}

// A screenshot or a script's shot reads the last frame back.
bool keepsFrames(const Options& o) { return !o.screenshot.empty() || !o.script.empty(); }

// A null sdl means creation failed; out is then untouched, so the caller may try another renderer
// with it.
bool takeSdl(std::unique_ptr<engine::SdlRenderer> sdl, const Options& o, OpenedRenderer& out) {
  if (!sdl) return false;
  if (keepsFrames(o) && sdl->kind() != engine::SdlRenderer::Kind::Software) sdl->setKeepFrames(true);
  // Both pointers are read before the move below, which leaves sdl null.
  out.renderer = sdl.get();
  out.window = sdl->window();
  out.sdl = std::move(sdl);
  return true;
}

bool openGles(bool offscreen, const Options& o, int w, int h, OpenedRenderer& out, std::string* error) {
  if (!offscreen && !windowDriverAvailable(error)) return false;
  // Offscreen, SDL's offscreen video driver gives the GLES context (no display needed).
  std::string why;
  out.gles = openGlesWindow(offscreen, w, h, &why);
  if (!out.gles) {
    *error = "cannot open a GLES 2 renderer: " + why;
    return false;
  }
  if (keepsFrames(o)) out.gles->renderer->setKeepFrames(true);
  out.renderer = out.gles->renderer.get();
  out.window = out.gles->window;
  return true;
}

bool openSoftware(const Options& o, int w, int h, OpenedRenderer& out, std::string* error) {
  std::string why;
  if (takeSdl(engine::SdlRenderer::createSoftware(w, h, &why), o, out)) return true;
  *error = "cannot open a renderer: " + why;
  return false;
}

}  // namespace

const std::vector<RendererBackend>& rendererBackends() {
  static const std::vector<RendererBackend> rows = {
      {"window",
       [](const Options& o, int w, int h, OpenedRenderer& out, std::string* error) {
         if (!windowDriverAvailable(error)) return false;
         std::string why;
         if (takeSdl(engine::SdlRenderer::createWindow("Seabrisk", w, h, true, &why), o, out)) return true;
         *error = "cannot open a renderer: " + why + " (try --headless)";
         return false;
       }},
      {"gles2-window",
       [](const Options& o, int w, int h, OpenedRenderer& out, std::string* error) {
         return openGles(false, o, w, h, out, error);
       }},
      {"gl",
       [](const Options& o, int w, int h, OpenedRenderer& out, std::string* error) {
         std::string why;
         if (takeSdl(engine::SdlRenderer::createOffscreenGL(w, h, &why), o, out)) return true;
         // Falling back still counts as success, so the reason goes to stderr here; *error is set
         // only if software fails too.
         std::fprintf(stderr, "seabrisk: offscreen GL unavailable (%s); using software\n", why.c_str());
         return openSoftware(o, w, h, out, error);
       }},
      {"software", openSoftware},
      {"gles2-offscreen",
       [](const Options& o, int w, int h, OpenedRenderer& out, std::string* error) {
         return openGles(true, o, w, h, out, error);
       }},
      {"none", [](const Options&, int, int, OpenedRenderer&, std::string*) { return true; }},
  };
  return rows;
}

// With --headless GL and GLES chosen, for example, the name is "gles2-offscreen", the same row as
// for headless software. Headless::None ignores the GLES choice.
const RendererBackend& rendererFor(const Options& o) {
  const char* name = "window";
  switch (o.headless) {
    case Headless::Off: name = o.gles2 ? "gles2-window" : "window"; break;
    case Headless::Software: name = o.gles2 ? "gles2-offscreen" : "software"; break;
    case Headless::GL: name = o.gles2 ? "gles2-offscreen" : "gl"; break;
    case Headless::None: name = "none"; break;
  }
  for (const RendererBackend& row : rendererBackends())
    if (std::strcmp(row.name, name) == 0) return row;
  // Each name the switch picks has a row above, so this is reached only if a row is renamed or
  // removed.
  return rendererBackends().front();
}

}  // namespace desktop
