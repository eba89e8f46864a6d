// Pictures into textures: with no renderer a PNG gives its size from the header alone, the same
// size the full decoding gives; anything the header cannot vouch for goes to the decoder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/Texture2D.h"

namespace fs = std::filesystem;

namespace {

// Checks how picture files become textures, with and without a renderer registered on the
// Director. The fixture gives each test its own temporary directory and resets the Director before
// and after. Tests write real PNGs or deliberately broken bytes there, then compare what the
// header reader, the full decoder and the texture loader report for the same path. The loader
// takes no renderer argument, so a test chooses the path by calling setRenderer first, and
// withdraws its renderer before destroying it.
class TextureLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "seabrisk-texload-XXXXXX").string();
    // mkdtemp replaces the trailing Xs in place, so it needs the string's own writable buffer, and
    // dir is taken from tmpl only once it has succeeded.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    engine::Director::getInstance()->reset();
  }
  void TearDown() override {
    // Also covers a test that a failed ASSERT ended before it could withdraw its renderer itself.
    engine::Director::getInstance()->setRenderer(nullptr);
    engine::Director::getInstance()->reset();
    // With an error code passed in, a directory that cannot be removed does not throw out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string png(const std::string& name, int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4, 200);
    std::string path = dir + "/" + name;
    EXPECT_TRUE(engine::savePng(path, px.data(), w, h));
    return path;
  }
  std::string bytes(const std::string& name, const std::vector<uint8_t>& data) {
    std::string path = dir + "/" + name;
    // The temporary stream dies at the end of this statement, which flushes and closes the file
    // before its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return path;
  }
  // A PNG signature and header chunk claiming w x h, followed by nothing a decoder can read.
  static std::vector<uint8_t> headerOnly(uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores sizes high byte first: 800 is 0x320 and goes out as 0, 0, 3, 32.
    for (uint32_t v : {w, h})
      for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    // Eight bits per channel and colour type 6 (RGBA) are valid values, so only the size is in
    // question; the data stops at 29 bytes, before the chunk's checksum.
    b.insert(b.end(), {8, 6, 0, 0, 0});
    return b;
  }
  std::string dir;
};

TEST_F(TextureLoaderTest, WithoutARendererAPngGivesTheDecodedSizeFromItsHeader) {
  struct Case {
    int w, h;
  } cases[] = {{1, 1}, {37, 21}, {256, 3}, {800, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const std::string path = png("p" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png", c.w, c.h);
    engine::pvrccz::Image decoded;
    ASSERT_TRUE(engine::decodeImageFile(path, decoded));
    int w = 0, h = 0;
    ASSERT_TRUE(engine::readPngSize(path, &w, &h));
    EXPECT_EQ(w, decoded.width);
    EXPECT_EQ(h, decoded.height);
    engine::Texture2D* tex = engine::loadTextureFile(path);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->getPixelsWide(), c.w);
    EXPECT_EQ(tex->getPixelsHigh(), c.h);
    EXPECT_EQ(tex->handle, nullptr) << "nothing to upload to";
  }
}

TEST_F(TextureLoaderTest, WhatTheHeaderCannotVouchForIsLeftToTheDecoder) {
  // 0x80000000 is one more than a signed 32-bit int can hold, so read as signed it would turn
  // negative instead of looking too large.
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
  } cases[] = {
      {"too short", {0x89, 'P', 'N', 'G'}},
      {"not a png", std::vector<uint8_t>(64, 'x')},
      {"zero wide", headerOnly(0, 10)},
      {"wider than any texture", headerOnly(uint32_t(engine::pvrccz::kMaxDimension) + 1, 10)},
      {"a length field past 2^31", headerOnly(0x80000000u, 0x80000000u)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = bytes(std::string(c.what) + ".png", c.data);
    // No picture is -1 wide, so finding it again afterwards proves that a refusal left the output
    // alone.
    int w = -1, h = -1;
    EXPECT_FALSE(engine::readPngSize(path, &w, &h));
    EXPECT_EQ(w, -1);
    EXPECT_EQ(engine::loadTextureFile(path), nullptr) << "the decoder refuses it";
  }
  int w = 0, h = 0;
  EXPECT_FALSE(engine::readPngSize(dir + "/missing.png", &w, &h));
  EXPECT_EQ(engine::loadTextureFile(dir + "/missing.png"), nullptr);
}

TEST_F(TextureLoaderTest, WithARendererThePixelsAreDecodedAndUploaded) {
  std::string err;
  std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createSoftware(64, 64, &err);
  ASSERT_TRUE(renderer) << err;
  engine::Director::getInstance()->setRenderer(renderer.get());
  engine::Texture2D* tex = engine::loadTextureFile(png("up.png", 12, 7));
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->getPixelsWide(), 12);
  EXPECT_EQ(tex->getPixelsHigh(), 7);
  EXPECT_NE(tex->handle, nullptr);
  EXPECT_EQ(tex->owner, renderer.get());
  engine::Director::getInstance()->setRenderer(nullptr);
  engine::AutoreleasePool::current().drain();  // the texture goes before its renderer
}

}  // namespace
