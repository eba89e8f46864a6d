// Encoders (PNG, JPEG, .pvr.ccz), plist text and the shelf packer.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "engine/render/PvrCcz.h"
#include "gen.h"

namespace artgen {

// Turns finished cairo surfaces into file bytes, and builds the plist text and sprite layout that
// go with them. The encoders return a std::string used as a plain byte buffer. PNG data arrives in
// chunks through the stream callback, JPEG reads the surface's pixel words directly, and the
// pvr.ccz path first goes through straightRGBA to undo cairo's premultiplied alpha. The shelf
// packer works on sizes alone and touches no pixels. The functions share no state, so they can be
// called in any order.
static cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int len) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), len);
  return CAIRO_STATUS_SUCCESS;
}

// cairo may call appendBytes many times for one picture; out gathers the chunks in order and is
// returned after the writer reports success.
std::string encodePng(cairo_surface_t* s) {
  std::string out;
  cairo_surface_flush(s);
  // cairo writes straight alpha and no timestamp, so the bytes depend on the pixels only
  if (cairo_surface_write_to_png_stream(s, appendBytes, &out) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("png encoding failed");
  return out;
}

// Expects 32-bit premultiplied pixels, read as words with alpha in the top byte. Returns w * h * 4
// bytes in R, G, B, A order with no padding between rows.
std::vector<uint8_t> straightRGBA(cairo_surface_t* s) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<uint8_t> out(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // Source rows are stride bytes apart, which may be more than w * 4, while the output rows are
    // tight.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    uint8_t* o = &out[size_t(y) * w * 4];
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      // Dividing by alpha restores the colour, and adding a / 2 rounds to nearest: a = 128, r = 64
      // gives (16320 + 64) / 128 = 128. Opaque pixels need no change and alpha 0 would divide by
      // zero.
      if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      } else if (a == 0) {
        r = g = b = 0;
      }
      // A component larger than its alpha would overflow the byte: a = 10, r = 11 gives 281, which
      // is held at 255.
      o[x * 4 + 0] = uint8_t(std::min(255u, r));
      o[x * 4 + 1] = uint8_t(std::min(255u, g));
      o[x * 4 + 2] = uint8_t(std::min(255u, b));
      o[x * 4 + 3] = uint8_t(a);
    }
  }
  return out;
}

// Alpha is dropped and the premultiplied colours are written as they are, so a translucent pixel
// looks as if it lay on black.
std::string encodeJpeg(cairo_surface_t* s, int quality) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  // Starting from a null pointer, libjpeg allocates the buffer and grows it; mem and memSize are
  // final after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &mem, &memSize);
  cinfo.image_width = w;
  cinfo.image_height = h;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Reads in_color_space and resets the other settings, so the colour space must be set before it
  // and the quality and coding options after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.optimize_coding = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(size_t(w) * 3);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t* src = reinterpret_cast<const uint32_t*>(data + size_t(cinfo.next_scanline) * stride);
    for (int x = 0; x < w; ++x) {
      row[x * 3 + 0] = (src[x] >> 16) & 255;
      row[x * 3 + 1] = (src[x] >> 8) & 255;
      row[x * 3 + 2] = src[x] & 255;
    }
    JSAMPROW rp = row.data();
    jpeg_write_scanlines(&cinfo, &rp, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(mem), memSize);
  jpeg_destroy_compress(&cinfo);
  // jpeg_destroy_compress leaves the output buffer to the caller, so it is freed here, after out
  // has copied it.
  free(mem);
  return out;
}

// Our engine reads this container; its writer is shared so both sides agree on the layout.
std::string encodePvrCcz(cairo_surface_t* s) {
  engine::pvrccz::Image img;
  img.width = cairo_image_surface_get_width(s);
  img.height = cairo_image_surface_get_height(s);
  img.rgba = straightRGBA(s);
  std::vector<uint8_t> bytes = engine::pvrccz::encode(img, 6);
  // An empty result counts as failure, so a caller gets bytes or an exception.
  if (bytes.empty()) throw std::runtime_error("pvr.ccz encoding failed");
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Works character by character, so the ampersand of an inserted entity is not escaped again.
// Quotes stay as they are, which suits element text but not attribute values.
std::string xmlEscape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '&') o += "&amp;";
    else if (c == '<') o += "&lt;";
    else if (c == '>') o += "&gt;";
    else o += c;
  }
  return o;
}

// Frames keep the order given, and a repeated name is written again, so a frame can be shown
// twice.
std::string animationPlist(const std::string& name, double delay,
                           const std::vector<std::string>& frames) {
  std::string o =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n\t<key>animations</key>\n\t<dict>\n";
  o += "\t\t<key>" + xmlEscape(name) + "</key>\n\t\t<dict>\n";
  o += "\t\t\t<key>delay</key>\n\t\t\t<real>" + fmt("%g", delay) + "</real>\n";
  o += "\t\t\t<key>frames</key>\n\t\t\t<array>\n";
  for (auto& f : frames) o += "\t\t\t\t<string>" + xmlEscape(f) + "</string>\n";
  o += "\t\t\t</array>\n\t\t</dict>\n\t</dict>\n";
  o += "\t<key>properties</key>\n\t<dict>\n\t\t<key>format</key>\n\t\t<integer>2</integer>\n\t</dict>\n";
  o += "</dict>\n</plist>\n";
  return o;
}

// pos is indexed like sizes. On failure it holds zeros and texW and texH are left untouched.
bool packShelves(const std::vector<std::pair<int, int>>& sizes, int maxSide, int pad,
                 std::vector<std::pair<int, int>>& pos, int* texW, int* texH) {
  size_t n = sizes.size();
  pos.assign(n, {0, 0});
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // tallest first; ties keep registration order so packing is stable
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sizes[a].second > sizes[b].second; });
  long area = 0;
  int widest = 1;
  for (auto& s : sizes) {
    area += long(s.first + pad) * (s.second + pad);
    widest = std::max(widest, s.first + pad);
  }
  // try every power-of-two width and keep the packing with the smallest texture
  bool found = false;
  long bestArea = 0;
  std::vector<std::pair<int, int>> trial(n);
  for (int W = 64; W <= maxSide; W *= 2) {
    // Skips widths that can't hold the widest sprite or the total area even at full height. With
    // area 600000 and maxSide 2048, 256 gives 524288 and is skipped, while 512 is tried.
    if (W < widest || long(W) * maxSide < area) continue;
    int x = pad, y = pad, shelfH = 0;
    bool ok = true;
    for (size_t i : order) {
      int w = sizes[i].first, h = sizes[i].second;
      // Starts a new shelf below the tallest sprite of the current one. Sorting by height keeps
      // the wasted space above shorter neighbours small.
      if (x + w + pad > W) {
        x = pad;
        y += shelfH + pad;
        shelfH = 0;
      }
      if (y + h + pad > maxSide) {
        ok = false;
        break;
      }
      trial[i] = {x, y};
      x += w + pad;
      shelfH = std::max(shelfH, h);
    }
    if (!ok) continue;
    // Rounds the height up to a multiple of 8, so 154 becomes 160. This can pass maxSide, hence
    // the check that follows.
    int H = (y + shelfH + pad + 7) / 8 * 8;
    if (H > maxSide) continue;
    long a2 = long(W) * H;
    // The strict comparison keeps the narrower texture on a tie, such as 256 by 512 against 512 by
    // 256.
    if (!found || a2 < bestArea) {
      found = true;
      bestArea = a2;
      pos = trial;
      *texW = W;
      *texH = H;
    }
  }
  return found;
}

}  // namespace artgen
