// The renderer rows: which row each --headless and --renderer pair chooses, and what the rows
// that need no display open under SDL's dummy video driver (the real renderers, offscreen).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Desktop.h"
#include "RendererBackends.h"

namespace desktop {
namespace {

TEST(RendererBackends, TheFlagsChooseOneRowEach) {
  struct Case {
    Headless headless;
    bool gles2;
    const char* row;
  };
  const Case cases[] = {
      {Headless::Off, false, "window"},         {Headless::Off, true, "gles2-window"},
      {Headless::Software, false, "software"},  {Headless::Software, true, "gles2-offscreen"},
      {Headless::GL, false, "gl"},              {Headless::GL, true, "gles2-offscreen"},
      {Headless::None, false, "none"},          {Headless::None, true, "none"},  // none wins
  };
  for (const Case& c : cases) {
    Options o;
    o.headless = c.headless;
    o.gles2 = c.gles2;
    EXPECT_STREQ(rendererFor(o).name, c.row) << "headless " << int(c.headless) << " gles2 " << c.gles2;
  }
  // Every row is reachable by name once.
  for (const RendererBackend& row : rendererBackends()) {
    int same = 0;
    for (const RendererBackend& other : rendererBackends()) same += std::strcmp(row.name, other.name) == 0;
    EXPECT_EQ(same, 1) << row.name;
  }
}

TEST(RendererBackends, NoneOpensNothingAndSoftwareOpensPixelsWithoutAWindow) {
  Options o;
  o.headless = Headless::None;
  OpenedRenderer none;
  std::string err;
  ASSERT_TRUE(rendererFor(o).open(o, 800, 480, none, &err)) << err;
  EXPECT_EQ(none.renderer, nullptr);  // the director walks the scene undrawn
  EXPECT_EQ(none.window, nullptr);
  EXPECT_FALSE(none.sdl || none.gles);

  o.headless = Headless::Software;
  OpenedRenderer soft;
  ASSERT_TRUE(rendererFor(o).open(o, 800, 480, soft, &err)) << err;
  ASSERT_NE(soft.renderer, nullptr);
  EXPECT_EQ(soft.renderer, soft.sdl.get());
  EXPECT_EQ(soft.sdl->kind(), engine::SdlRenderer::Kind::Software);
  EXPECT_EQ(soft.window, nullptr);
  EXPECT_EQ(soft.renderer->getOutputSize().width, 800);
  soft = OpenedRenderer();
  SDL_Quit();
}

}  // namespace
}  // namespace desktop
