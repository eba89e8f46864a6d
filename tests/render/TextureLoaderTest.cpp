// Pictures into textures: with no renderer a PNG, a JPEG or a .pvr.ccz sheet gives its size from
// its headers alone, the same size the full decoding gives; anything the headers cannot vouch
// for goes to the decoder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/Texture2D.h"

namespace fs = std::filesystem;

namespace {

// Checks that a picture's size read from its headers agrees with the size full decoding gives, and
// that the loader still returns null for pictures neither can read. Each test writes its pictures
// into its own temporary folder, made in SetUp and removed in TearDown, then runs the same path
// through the header readers and loadTextureFile. Most tests expect a texture with a size and a
// null handle, as no renderer is set. The last one sets a software renderer on the shared Director
// and expects the handle and owner to be filled in, so TearDown has to clear that shared state.
class TextureLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "seabrisk-texload-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own buffer,
    // and dir can take the name only afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    engine::Director::getInstance()->reset();
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT destroys its renderer on leaving the body, so the
    // Director's pointer is cleared before the reset.
    engine::Director::getInstance()->setRenderer(nullptr);
    engine::Director::getInstance()->reset();
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Writes a w by h picture with every byte 200, as only the size matters. It uses EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  std::string png(const std::string& name, int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4, 200);
    std::string path = dir + "/" + name;
    EXPECT_TRUE(engine::savePng(path, px.data(), w, h));
    return path;
  }
  std::string bytes(const std::string& name, const std::vector<uint8_t>& data) {
    std::string path = dir + "/" + name;
    // The unnamed stream closes at the end of this statement, so the data is in the file before a
    // test opens the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return path;
  }
  // A PNG signature and header chunk claiming w x h, followed by nothing a decoder can read.
  static std::vector<uint8_t> headerOnly(uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Four bytes each, highest first, width before height: 800 is 0x320 and goes in as 0, 0, 3,
    // 32.
    for (uint32_t v : {w, h})
      for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    // These five bytes and the eight of the size make up the 13 announced in the length field. The
    // chunk's checksum is left out.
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
  // The refused widths lie just outside the limits: 0, one more than kMaxDimension, and
  // 0x80000000, which would turn negative in a signed 32-bit int.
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
    // No picture has a size of -1, so finding it still in w shows that a refused header writes
    // nothing there.
    int w = -1, h = -1;
    EXPECT_FALSE(engine::readPngSize(path, &w, &h));
    EXPECT_EQ(w, -1);
    EXPECT_EQ(engine::loadTextureFile(path), nullptr) << "the decoder refuses it";
  }
  int w = 0, h = 0;
  EXPECT_FALSE(engine::readPngSize(dir + "/missing.png", &w, &h));
  EXPECT_EQ(engine::loadTextureFile(dir + "/missing.png"), nullptr);
}

// JPEGs and .pvr.ccz sheets give their size from their headers too: the size decoding gives,
// for every such picture the game ships and for ones made here.
TEST_F(TextureLoaderTest, WithoutARendererJpegsAndSheetsGiveTheDecodedSizeFromTheirHeaders) {
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(SEABRISK_RESOURCES_DIR)) {
    const std::string p = e.path().string();
    if (p.size() > 4 && (p.compare(p.size() - 4, 4, ".jpg") == 0 || p.compare(p.size() - 8, 8, ".pvr.ccz") == 0))
      files.push_back(p);
  }
  // Counted before the generated files join the list, so a wrong or nearly empty resource folder
  // fails here instead of passing with little tested.
  size_t shipped = files.size();
  EXPECT_GT(shipped, 20u) << "the game's backgrounds and sheets";
  // JPEG codes whole blocks, so 37 by 21 is padded to at least 40 by 24 inside the file; the
  // header must give the picture's size, not the padded one.
  for (const auto& wh : std::vector<std::pair<int, int>>{{1, 1}, {37, 21}, {480, 800}, {2049, 3}}) {
    engine::pvrccz::Image img;
    img.width = wh.first, img.height = wh.second;
    img.rgba.assign(size_t(wh.first) * wh.second * 4, 0);
    // The cast keeps the low byte: i = 100 gives 700 + 7 = 707, stored as 195.
    for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = uint8_t(i * 7 + i / 13);
    const std::string stem = dir + "/m" + std::to_string(wh.first) + "x" + std::to_string(wh.second);
    ASSERT_TRUE(engine::pvrccz::writeFile(stem + ".pvr.ccz", img));
    // The surface borrows img's pixels without copying them, so img must outlive it, and freeing
    // the surface leaves them alone. The pitch is bytes per row, 148 for a width of 37.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32, img.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int quality : {20, 90}) {
      const std::string jpg = stem + "_q" + std::to_string(quality) + ".jpg";
      ASSERT_EQ(IMG_SaveJPG(s, jpg.c_str(), quality), 0) << IMG_GetError();
      files.push_back(jpg);
    }
    SDL_FreeSurface(s);
    files.push_back(stem + ".pvr.ccz");
  }
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    engine::pvrccz::Image decoded;
    ASSERT_TRUE(engine::decodeImageFile(path, decoded));
    int w = 0, h = 0;
    ASSERT_TRUE(engine::readImageSize(path, &w, &h));
    EXPECT_EQ(w, decoded.width);
    EXPECT_EQ(h, decoded.height);
    engine::Texture2D* tex = engine::loadTextureFile(path);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->getPixelsWide(), decoded.width);
    EXPECT_EQ(tex->getPixelsHigh(), decoded.height);
    EXPECT_EQ(tex->handle, nullptr) << "nothing to upload to";
  }
  engine::AutoreleasePool::current().drain();
}

TEST_F(TextureLoaderTest, JpegAndSheetHeadersThatCannotVouchAreLeftToTheDecoder) {
  engine::pvrccz::Image img;
  img.width = 16, img.height = 8;
  img.rgba.assign(16 * 8 * 4, 90);
  const std::vector<uint8_t> sheet = engine::pvrccz::encode(img);
  // Changes one byte in a copy of the good sheet, so a case differs from a readable file in that
  // byte alone. The index must lie inside the sheet.
  auto edited = [&](size_t at, uint8_t v) {
    std::vector<uint8_t> b = sheet;
    b[at] = v;
    return b;
  };
  // A JPEG: SOI, an APP0 segment, then a frame header of `marker` for h x w.
  auto jpeg = [](uint8_t marker, uint16_t h, uint16_t w, bool app = true) {
    std::vector<uint8_t> b = {0xFF, 0xD8};
    if (app) b.insert(b.end(), {0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'});
    // The length 0x0B counts its own two bytes and the nine after them. Height comes before width,
    // unlike in a PNG: 300 by 200 high and wide is written 1, 44, 0, 200.
    b.insert(b.end(), {0xFF, marker, 0x00, 0x0B, 8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 1,
                       1, 0x11, 0});
    return b;
  };
  // In the overrunning segment, the length 0x7FFF claims 32767 bytes where five are left, counting
  // the length field itself.
  struct Case {
    const char* what;
    const char* ext;
    std::vector<uint8_t> data;
  } cases[] = {
      {"a sheet cut inside its header", ".pvr.ccz", std::vector<uint8_t>(sheet.begin(), sheet.begin() + 20)},
      {"a sheet that is not a container", ".pvr.ccz", edited(0, 'X')},
      {"a sheet claiming more than its data holds", ".pvr.ccz", edited(12, 0x7F)},
      {"a sheet of another compression", ".pvr.ccz", edited(5, 1)},
      {"a JPEG with no frame header", ".jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0, 0, 0xFF, 0xD9}},
      {"a JPEG whose image data comes first", ".jpg", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x04, 0, 0}},
      {"a lossless JPEG", ".jpg", jpeg(0xC3, 10, 10)},
      {"a JPEG of no height", ".jpg", jpeg(0xC0, 0, 10)},
      {"a JPEG wider than any texture", ".jpg", jpeg(0xC2, 10, uint16_t(engine::pvrccz::kMaxDimension + 1))},
      {"a JPEG segment running past the end", ".jpg", {0xFF, 0xD8, 0xFF, 0xE1, 0x7F, 0xFF, 1, 2, 3}},
      {"not a JPEG", ".jpg", std::vector<uint8_t>(64, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = bytes(std::string(c.what) + c.ext, c.data);
    int w = -1, h = -1;
    EXPECT_FALSE(engine::readImageSize(path, &w, &h));
    EXPECT_EQ(w, -1);
    EXPECT_EQ(engine::loadTextureFile(path), nullptr) << "the decoder refuses it";
  }
  // What the headers vouch for is taken on their word, as a PNG's is: a sheet cut after its
  // headers, and a frame header after fill bytes and a restart marker.
  const std::string cut = bytes("cut.pvr.ccz", std::vector<uint8_t>(sheet.begin(), sheet.end() - 8));
  int w = 0, h = 0;
  EXPECT_TRUE(engine::readImageSize(cut, &w, &h));
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 8);
  // Without the APP0 segment, offset 2 falls right between the start marker and the frame header.
  std::vector<uint8_t> padded = jpeg(0xC1, 300, 200, false);
  // A restart marker has no length field, so a reader that skipped a segment after 0xD0 would miss
  // the frame. The two fill bytes then put three 0xFF in a row before 0xC1.
  padded.insert(padded.begin() + 2, {0xFF, 0xD0, 0xFF, 0xFF});
  // w and h still hold the sheet's 16 and 8, so 200 and 300 can only come from this call.
  EXPECT_TRUE(engine::readJpegSize(bytes("padded.jpg", padded), &w, &h));
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 300);
}

TEST_F(TextureLoaderTest, WithARendererThePixelsAreDecodedAndUploaded) {
  std::string err;
  std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createSoftware(64, 64, &err);
  ASSERT_TRUE(renderer) << err;
  // The Director gets a plain pointer; the local unique_ptr keeps ownership, so the pointer is
  // taken back below while the renderer still exists.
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
