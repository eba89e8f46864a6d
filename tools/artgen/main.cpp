// artgen: draws every picture, sheet, animation and particle file of the game into one folder.
//   artgen OUTDIR [--jobs N]     generate
//   artgen --list                print the manifest (files, and sheets with their frames)
//   artgen --contact FILE        contact sheet of the fish, cannons and seas
//   artgen --seas FILE           all thirty backgrounds on one page
//   artgen --icon SIZE FILE      the launcher icon, SIZE by SIZE pixels
//   artgen --ui DIR FILE         every menu and play picture in DIR on one page
//   artgen --mock DIR FILE N     a still of a play screen of scene N from the files in DIR
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "fish_looks.h"
#include "gen.h"

namespace artgen {

// Returns the sheet with this plist name, creating it on first request, so several register
// functions can add frames to one sheet. For a name already known, `texture` and `loose` are
// ignored: the first call decides both.
SheetSpec& Registry::sheet(const std::string& plist, const std::string& texture, bool loose) {
  for (auto& s : sheets)
    if (s.plist == plist) return s;
  sheets.push_back(SheetSpec{plist, texture, {}, loose});
  return sheets.back();
}

// Stores a closure and draws nothing yet; a worker in main draws and encodes when it calls
// `bytes()`. The canvas made by `fn()` is a temporary that lives until the return expression is
// done, so its surface stays valid while it is encoded.
void Registry::png(const std::string& name, DrawFn fn) {
  files.push_back(FileSpec{name, [fn]() { return encodePng(fn()->surface()); }});
}

// `fn` runs later on a worker thread, possibly beside other producers, so it must not rely on
// unguarded shared state.
void Registry::file(const std::string& name, std::function<std::string()> fn) {
  files.push_back(FileSpec{name, std::move(fn)});
}

}  // namespace artgen

using namespace artgen;

// Guards `gErrors` while the workers run. main reads the list without the lock, but only after
// joining them.
static std::mutex gErrMutex;
static std::vector<std::string> gErrors;

// Notes a failure and lets the run go on, so one bad output does not stop the others; main prints
// the list at the end and returns 1.
static void fail(const std::string& msg) {
  std::lock_guard<std::mutex> lk(gErrMutex);
  gErrors.push_back(msg);
}

// Writes only when the bytes differ, so an unchanged picture keeps its time stamp.
static void writeFile(const std::string& dir, const std::string& name, const std::string& bytes) {
  std::string path = dir + "/" + name;
  {
    // A file that does not exist yet just leaves the stream failed, and the code goes on to write
    // it. The block closes the old file before it is replaced.
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream ss;
      ss << in.rdbuf();
      if (ss.str() == bytes) return;
    }
  }
  // The bytes go to a neighbouring file that is then renamed over the target, so a run cut short
  // does not leave a half-written picture under the real name. Being in the same folder keeps the
  // rename within one file system.
  std::string tmp = path + ".tmp";
  {
    // The block ends before the rename so that the stream has been flushed and closed by then.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
      fail("cannot write " + tmp);
      return;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) fail("cannot rename " + tmp);
}

// Draws all frames of a sheet, packs them into one texture and writes the texture with a plist
// that says where each frame lies. `pics`, `sizes` and `pos` run parallel to `sh.frames`: index i
// means the same frame in all four.
static void buildSheet(const SheetSpec& sh, const std::string& dir) {
  std::vector<CanvasPtr> pics;
  std::vector<std::pair<int, int>> sizes;
  for (auto& f : sh.frames) {
    pics.push_back(f.draw());
    sizes.push_back({pics.back()->w(), pics.back()->h()});
  }
  std::vector<std::pair<int, int>> pos;
  int W = 0, H = 0;
  // On success `pos` holds each frame's corner, and `W` and `H` the texture's size. On failure
  // neither the texture nor the plist is written, so files from an earlier run stay as they were.
  if (!packShelves(sizes, 2048, 2, pos, &W, &H)) {
    fail(sh.plist + ": frames do not fit into 2048x2048");
    return;
  }
  Canvas tex(W, H);
  for (size_t i = 0; i < pics.size(); ++i) {
    // The offset puts the picture's top left corner at its packed place. Outside the picture the
    // source is transparent, so painting the whole canvas leaves the frames already pasted
    // untouched.
    cairo_set_source_surface(tex.cr(), pics[i]->surface(), pos[i].first, pos[i].second);
    cairo_paint(tex.cr());
  }
  // Sorts a list of indices, not the frames themselves, because reordering the frames would break
  // their match with `pics`, `sizes` and `pos`. Only the order of the plist entries follows the
  // names.
  std::vector<size_t> order(sh.frames.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return sh.frames[a].name < sh.frames[b].name; });
  std::string o =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
  for (size_t i : order) {
    int x = pos[i].first, y = pos[i].second, w = sizes[i].first, h = sizes[i].second;
    o += "\t\t<key>" + xmlEscape(sh.frames[i].name) + "</key>\n\t\t<dict>\n";
    // The rectangle is corner, then size, with y counted down from the top of the texture: a 90 by
    // 80 frame packed at (2, 2) becomes {{2,2},{90,80}}.
    o += fmt("\t\t\t<key>frame</key>\n\t\t\t<string>{{%d,%d},{%d,%d}}</string>\n", x, y, w, h);
    // Frames are pasted whole, neither trimmed nor turned, hence the zero offset, the false flag
    // and a source size equal to the frame size. Packing that trims or rotates would have to
    // change all of these entries together.
    o += "\t\t\t<key>offset</key>\n\t\t\t<string>{0,0}</string>\n";
    o += "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n";
    o += fmt("\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{0,0},{%d,%d}}</string>\n", w, h);
    o += fmt("\t\t\t<key>sourceSize</key>\n\t\t\t<string>{%d,%d}</string>\n", w, h);
    o += "\t\t</dict>\n";
  }
  o += "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n";
  o += "\t\t<key>format</key>\n\t\t<integer>2</integer>\n";
  o += "\t\t<key>realTextureFileName</key>\n\t\t<string>" + xmlEscape(sh.texture) + "</string>\n";
  o += fmt("\t\t<key>size</key>\n\t\t<string>{%d,%d}</string>\n", W, H);
  o += "\t\t<key>textureFileName</key>\n\t\t<string>" + xmlEscape(sh.texture) + "</string>\n";
  o += "\t</dict>\n</dict>\n</plist>\n";
  // The length test keeps the unsigned subtraction from wrapping on short names.
  // "newguide.pvr.ccz" has 16 characters, so the last 8 match and it is packed as PVR;
  // "outsideMenu.png" is written as PNG.
  bool pvr = sh.texture.size() > 8 && sh.texture.compare(sh.texture.size() - 8, 8, ".pvr.ccz") == 0;
  writeFile(dir, sh.texture, pvr ? encodePvrCcz(tex.surface()) : encodePng(tex.surface()));
  writeFile(dir, sh.plist, o);
  // Loose sheets also leave each frame as a PNG of its own, which is what the --ui page reads
  // back.
  if (sh.looseFrames)
    for (size_t i = 0; i < pics.size(); ++i) writeFile(dir, sh.frames[i].name, encodePng(pics[i]->surface()));
}

// The order of these calls matters where two of them name the same plist: the earlier one fixes
// the texture name and the loose flag, and its frames come first.
static Registry buildRegistry() {
  Registry r;
  registerFish(r);
  registerSea(r);
  registerShooting(r);
  registerMenus(r);
  registerUnlock(r);
  registerGuide(r);
  registerParticles(r);
  registerProgress(r);
  registerDesktop(r);
  return r;
}

// A name registered twice would make two jobs race on one file.
static bool checkUnique(const Registry& r) {
  std::set<std::string> files, frames;
  bool ok = true;
  // `insert` reports false in `second` for a name already present. The check carries on after a
  // hit, so one run lists every clash.
  auto addFile = [&](const std::string& n) {
    if (!files.insert(n).second) {
      fprintf(stderr, "artgen: file %s registered twice\n", n.c_str());
      ok = false;
    }
  };
  // Frame names count only for loose sheets, since other frames live inside the texture and never
  // become files.
  for (auto& s : r.sheets) {
    addFile(s.plist);
    addFile(s.texture);
    for (auto& f : s.frames)
      if (s.looseFrames) addFile(f.name);
  }
  for (auto& f : r.files) addFile(f.name);
  return ok;
}

// One picture of every fish (first frame), the cannons and a background of each scene.
static int writeContactSheet(const std::string& path) {
  const int cols = 6, cellW = 300, cellH = 170;
  // Rounds up, so a part-filled last row still gets its space: 31 pictures would need (31 + 5) / 6
  // = 6 rows.
  int fishRows = (kFishArtCount + cols - 1) / cols;
  int bgW = 400, bgH = 240, bgCols = 5;
  // From the top: 40 for the title, the fish rows, 200 for the cannons, two rows of backgrounds
  // with captions, and a margin of 20. Two rows of five hold ten scenes, so a higher `kSceneCount`
  // needs more height here.
  int W = cols * cellW, H = 40 + fishRows * cellH + 200 + 2 * (bgH + 30) + 20;
  Canvas sheet(W, H);
  cairo_t* cr = sheet.cr();
  setRGB(cr, hex(0x0C3C6A));
  cairo_paint(cr);
  TextStyle title;
  title.size = 22;
  drawText(cr, "Seabrisk art", W / 2.0, 20, title);
  TextStyle small;
  small.size = 13;
  small.outlineWidth = 2;
  small.shadow = false;
  for (int art = 1; art <= kFishArtCount; ++art) {
    int c = (art - 1) % cols, row = (art - 1) / cols;
    double x = c * cellW, y = 40 + row * cellH;
    auto pic = fishFrame(art, 0);
    // Shrinks to fit but never enlarges, leaving 10 points spare in width and 30 in height for the
    // caption. A 580 by 100 picture gives min(1, 290 / 580, 140 / 100) = 0.5.
    double s = std::min(1.0, std::min((cellW - 10.0) / pic->w(), (cellH - 30.0) / pic->h()));
    cairo_save(cr);
    cairo_translate(cr, x + cellW / 2.0 - pic->w() * s / 2, y + (cellH - 20) / 2.0 - pic->h() * s / 2);
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, pic->surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    drawText(cr, fmt("%d %s", art, fishLook(art).name), x + cellW / 2.0, y + cellH - 12, small);
  }
  double y = 40 + fishRows * cellH;
  for (int look = 1; look <= 5; ++look) {
    for (int k = 0; k < 3; ++k) {
      auto pic = k < 2 ? cannonPicture(look, k + 1, false) : cannonPicture(look, 1, true);
      // Each look gets a block of 1800 / 5 = 360 points with its three pictures at 20, 130 and
      // 240. Subtracting the height below stands them all on one base line.
      double x = (look - 1) * (W / 5.0) + 20 + k * 110;
      cairo_set_source_surface(cr, pic->surface(), x, y + 195 - pic->h());
      cairo_paint(cr);
    }
  }
  y += 200;
  for (int sc = 1; sc <= kSceneCount; ++sc) {
    int c = (sc - 1) % bgCols, row = (sc - 1) / bgCols;
    auto pic = seaPicture(sc, 0);
    cairo_save(cr);
    cairo_translate(cr, c * (W / double(bgCols)) + 8, y + row * (bgH + 30));
    // Columns are 360 wide and the picture is drawn 350 by 240, so it is scaled by 0.4375 across
    // and 0.5 down: slightly narrowed to leave a gap between neighbours.
    cairo_scale(cr, double(bgW - 50) / 800, double(bgH) / 480);
    cairo_set_source_surface(cr, pic->surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    drawText(cr, fmt("scene %d", sc), c * (W / double(bgCols)) + 8 + (bgW - 50) / 2.0,
             y + row * (bgH + 30) + bgH + 12, small);
  }
  std::ofstream out(path, std::ios::binary);
  std::string png = encodePng(sheet.surface());
  out.write(png.data(), std::streamsize(png.size()));
  return out ? 0 : 1;
}

// Loads a frame's picture back from the output folder (PNG only).
static cairo_surface_t* loadPng(const std::string& dir, const std::string& name) {
  // Cairo hands back a surface in an error state, not null, when the file cannot be read. Callers
  // check the status and must destroy the surface in either case.
  return cairo_image_surface_create_from_png((dir + "/" + name).c_str());
}

// Pastes a picture centred at a point given in game coordinates (origin bottom left, y up).
static void put(cairo_t* cr, cairo_surface_t* s, double x, double y, double scale = 1, double rotDeg = 0,
                double ax = 0.5, double ay = 0.5) {
  // A picture that could not be loaded is left out, and the rest of the still is drawn.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return;
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_save(cr);
  // Flips y for Cairo, whose origin is at the top: game y 435 becomes image y 45. The picture then
  // turns and scales about this point.
  cairo_translate(cr, x, 480 - y);
  cairo_rotate(cr, rotDeg * M_PI / 180);
  cairo_scale(cr, scale, scale);
  // `ax` and `ay` say which point of the picture lands on (x, y), measured from its bottom left.
  // With `ay` 0 the offset is -h, so the bottom edge sits on the point; 0.5 centres it.
  cairo_set_source_surface(cr, s, -w * ax, -h * (1 - ay));
  cairo_paint(cr);
  cairo_restore(cr);
}

// A still of a play screen put together from the generated files, to judge the art in place.
static int writePlayMock(const std::string& dir, const std::string& path, int scene) {
  Canvas c(800, 480);
  cairo_t* cr = c.cr();
  // The sea and the fish are drawn afresh here; only the buttons, cannon and other pieces are read
  // from `dir`, which must have been generated before.
  auto bg = seaPicture(scene, 0);
  cairo_set_source_surface(cr, bg->surface(), 0, 0);
  cairo_paint(cr);
  struct F { int art; double x, y, rot; };
  const F fish[] = {{1, 120, 300, 180}, {2, 170, 330, 170}, {4, 220, 280, 190}, {7, 650, 380, 0},
                    {9, 700, 330, 10}, {12, 520, 220, 200}, {14, 300, 180, 180}, {19, 600, 130, 350},
                    {22, 380, 360, 20}, {27, 150, 150, 0}, {6, 720, 250, 90}, {16, 470, 300, 160}};
  for (auto& f : fish) {
    auto pic = fishFrame(f.art, 2);
    cairo_save(cr);
    cairo_translate(cr, f.x, 480 - f.y);
    cairo_rotate(cr, f.rot * M_PI / 180);
    cairo_scale(cr, 0.7, 0.7);
    cairo_set_source_surface(cr, pic->surface(), -pic->w() / 2.0, -pic->h() / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  // `put` does not take over the surfaces, so they are kept here and destroyed once everything is
  // pasted, failed loads included.
  std::vector<cairo_surface_t*> owned;
  auto L = [&](const char* n) {
    owned.push_back(loadPng(dir, n));
    return owned.back();
  };
  put(cr, L("net_0.png"), 520, 230, 1.0);
  put(cr, L("bullet_0_2.png"), 430, 150, 1, 20);
  put(cr, L("PaotaiBG.png"), 400, 0, 1, 0, 0.5, 0);
  // The turning point lies 29 pixels above the bottom of a 128 pixel high picture, so the barrel
  // swings about it and not about the picture's centre.
  put(cr, L("pao21.png"), 400, 20, 1, 20, 0.5, 29.0 / 128);
  put(cr, L("PaotaiLevelDown.png"), 310, 23);
  put(cr, L("PaotaiLevelUp.png"), 490, 23);
  const char* skills[6] = {"autoFireButton.png", "fastFireButton.png", "lockScreenButton.png",
                           "lockFishButton.png", "baozouButton.png", "10000paoButton.png"};
  // Centres 87 apart: buttons 74 wide reach from 278 to 787, the stretch the guide's glowing frame
  // is sized for.
  const double sx[6] = {315, 402, 489, 576, 663, 750};
  for (int i = 0; i < 6; ++i) put(cr, L(skills[i]), sx[i], 435, 0.95);
  put(cr, L("backButton.png"), 750, 350);
  put(cr, L("inside_setting.png"), 750, 40);
  for (int i = 0; i < 4; ++i) put(cr, L(i < 3 ? "10_coin_01.png" : "5_coin_01.png"), 560 + i * 45, 180);
  put(cr, L("great_2.png"), 405, 266, 0.9);
  for (auto* s : owned) cairo_surface_destroy(s);
  std::string png = encodePng(c.surface());
  std::ofstream out(path, std::ios::binary);
  out.write(png.data(), std::streamsize(png.size()));
  return out ? 0 : 1;
}

// The launcher icon: a rounded tile of sea with the game's clownfish and a ring of bubbles,
// drawn at the size asked for (the desktop's hicolor sizes), so no size is a scaled copy.
static int writeIcon(int size, const std::string& path) {
  // Text that is not a number arrives from `atoi` as 0 and is refused here too, with the same
  // status as a usage error.
  if (size < 16 || size > 1024) return 2;
  const double S = size;
  Canvas c(size, size);
  cairo_t* cr = c.cr();
  roundRect(cr, S * 0.04, S * 0.04, S * 0.92, S * 0.92, S * 0.2);
  cairo_pattern_t* sea = cairo_pattern_create_linear(0, 0, 0, S);
  cairo_pattern_add_color_stop_rgb(sea, 0, 0.25, 0.75, 0.95);
  cairo_pattern_add_color_stop_rgb(sea, 1, 0.03, 0.25, 0.55);
  cairo_set_source(cr, sea);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so ours can go at once. The path was
  // preserved by the fill and serves the rim's stroke next.
  cairo_pattern_destroy(sea);
  setRGB(cr, hex(0xE8F8FF), 0.9);
  // The floor of one pixel keeps the rim visible on small icons: at size 16 the share would be
  // only 0.48.
  cairo_set_line_width(cr, std::max(1.0, S * 0.03));
  cairo_stroke(cr);
  // sand and the sweep of light
  cairo_save(cr);
  // The stroke used up the path, so the tile is built again, now as a clip that keeps the sand
  // inside the rounded corners. The restore drops the clip before the bubbles.
  roundRect(cr, S * 0.04, S * 0.04, S * 0.92, S * 0.92, S * 0.2);
  cairo_clip(cr);
  cairo_move_to(cr, 0, S * 0.82);
  cairo_curve_to(cr, S * 0.3, S * 0.74, S * 0.7, S * 0.9, S, S * 0.8);
  cairo_line_to(cr, S, S);
  cairo_line_to(cr, 0, S);
  cairo_close_path(cr);
  setRGB(cr, hex(0xF0D58A));
  cairo_fill(cr);
  cairo_restore(cr);
  for (int k = 0; k < 5; ++k) {
    // (k * 7) % 3 runs 0, 1, 2, 0, 1, giving heights of 0.22, 0.27, 0.32, 0.22 and 0.27 of the
    // size: an uneven row that is the same on every run.
    double bx = S * (0.2 + 0.15 * k), by = S * (0.22 + 0.05 * ((k * 7) % 3)), br = S * (0.025 + 0.01 * (k % 2));
    cairo_arc(cr, bx, by, br, 0, 2 * M_PI);
    setRGB(cr, hex(0xFFFFFF), 0.75);
    cairo_set_line_width(cr, std::max(1.0, S * 0.012));
    cairo_stroke(cr);
  }
  auto fish = fishFrame(8, 0);
  // Fits the fish into 80% of the width and 60% of the height. Unlike on the contact sheet it may
  // also be enlarged, as large icons need.
  double k = std::min(S * 0.8 / fish->w(), S * 0.6 / fish->h());
  cairo_save(cr);
  cairo_translate(cr, S / 2 - fish->w() * k / 2, S * 0.55 - fish->h() * k / 2);
  cairo_scale(cr, k, k);
  cairo_set_source_surface(cr, fish->surface(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  std::string png = encodePng(c.surface());
  std::ofstream out(path, std::ios::binary);
  out.write(png.data(), std::streamsize(png.size()));
  return out ? 0 : 1;
}

// All thirty backgrounds, a row per scene, upright.
static int writeSeaSheet(const std::string& path) {
  // 320 by 192 is 800 by 480 times 0.4 both ways, so the seas keep their proportions.
  const int w = 320, h = 192, gap = 8;
  Canvas sheet(3 * (w + gap) + gap, kSceneCount * (h + gap) + gap);
  cairo_t* cr = sheet.cr();
  setRGB(cr, hex(0x0C2C4A));
  cairo_paint(cr);
  for (int sc = 1; sc <= kSceneCount; ++sc)
    for (int v = 0; v < 3; ++v) {
      auto pic = seaPicture(sc, v);
      cairo_save(cr);
      cairo_translate(cr, gap + v * (w + gap), gap + (sc - 1) * (h + gap));
      cairo_scale(cr, double(w) / 800, double(h) / 480);
      cairo_set_source_surface(cr, pic->surface(), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  std::string png = encodePng(sheet.surface());
  std::ofstream out(path, std::ios::binary);
  out.write(png.data(), std::streamsize(png.size()));
  return out ? 0 : 1;
}

// Every menu and play picture (not fish, not seas) tiled on one page, read back from DIR.
static int writeUiSheet(const Registry& reg, const std::string& dir, const std::string& path) {
  std::vector<std::string> names;
  for (auto& s : reg.sheets)
    if (s.looseFrames)
      for (auto& f : s.frames) names.push_back(f.name);
  const int W = 2000, maxSide = 240, pad = 6;
  // `w` and `h` are the size after scaling by `k`, cut to whole pixels, and serve the layout. The
  // item owns its surface until the drawing loop destroys it.
  struct Item { cairo_surface_t* s; double k; int w, h; };
  std::vector<Item> items;
  for (auto& n : names) {
    cairo_surface_t* s = loadPng(dir, n);
    // Frames without a readable file are skipped, so a partly filled folder still gives a page.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      continue;
    }
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    double k = std::min(1.0, double(maxSide) / std::max(w, h));
    items.push_back({s, k, int(w * k), int(h * k)});
  }
  // lay out in shelves
  std::vector<std::pair<int, int>> pos(items.size());
  int x = pad, y = pad, shelf = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    // Starts a new shelf below the tallest picture of the last one. No side exceeds 240, so a
    // picture always fits on an empty shelf of 2000.
    if (x + items[i].w + pad > W) {
      x = pad;
      y += shelf + pad;
      shelf = 0;
    }
    pos[i] = {x, y};
    x += items[i].w + pad;
    shelf = std::max(shelf, items[i].h);
  }
  // The height is known only after the layout, so the page is created here; with no pictures at
  // all it is 12 points high.
  Canvas page(W, y + shelf + pad);
  cairo_t* cr = page.cr();
  setRGB(cr, hex(0x2A5A8A));
  cairo_paint(cr);
  for (size_t i = 0; i < items.size(); ++i) {
    cairo_save(cr);
    cairo_translate(cr, pos[i].first, pos[i].second);
    cairo_scale(cr, items[i].k, items[i].k);
    cairo_set_source_surface(cr, items[i].s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(items[i].s);
  }
  std::string png = encodePng(page.surface());
  std::ofstream out(path, std::ios::binary);
  out.write(png.data(), std::streamsize(png.size()));
  return out ? 0 : 1;
}

int main(int argc, char** argv) {
  // captions must not depend on the machine's font setup
  setenv("FONTCONFIG_FILE", ARTGEN_FONTS_CONF, 0);
  std::string out;
  bool list = false;
  // `hardware_concurrency` may return 0 when the count is unknown, and without the floor no worker
  // would start.
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--list")) list = true;
    else if (!strcmp(argv[i], "--contact") && i + 1 < argc) return writeContactSheet(argv[i + 1]);
    else if (!strcmp(argv[i], "--seas") && i + 1 < argc) return writeSeaSheet(argv[i + 1]);
    else if (!strcmp(argv[i], "--icon") && i + 2 < argc) return writeIcon(atoi(argv[i + 1]), argv[i + 2]);
    else if (!strcmp(argv[i], "--mock") && i + 3 < argc)
      return writePlayMock(argv[i + 1], argv[i + 2], atoi(argv[i + 3]));
    else if (!strcmp(argv[i], "--jobs") && i + 1 < argc) jobs = unsigned(std::max(1, atoi(argv[++i])));
    else if (!strcmp(argv[i], "--help")) {
      printf("usage: artgen OUTDIR [--jobs N] | artgen --list\n");
      return 0;
    } else out = argv[i];
  }
  Registry reg = buildRegistry();
  if (!checkUnique(reg)) return 1;
  // Handled after the first loop because it needs the registry. That loop has put the mode's words
  // into `out`, which does not matter since this returns before `out` is used.
  for (int i = 1; i + 2 < argc; ++i)
    if (!strcmp(argv[i], "--ui")) return writeUiSheet(reg, argv[i + 1], argv[i + 2]);
  if (list) {
    // The map and the set sort by name, so the printed manifest does not change when the order of
    // registration does.
    std::map<std::string, std::vector<std::string>> lines;
    std::set<std::string> plain;
    for (auto& s : reg.sheets) {
      std::vector<std::string> fr;
      for (auto& f : s.frames) fr.push_back(f.name);
      std::sort(fr.begin(), fr.end());
      lines[s.plist] = fr;
      plain.insert(s.texture);
      if (s.looseFrames)
        for (auto& f : s.frames) plain.insert(f.name);
    }
    for (auto& f : reg.files) plain.insert(f.name);
    printf("# Every picture, sheet, animation and particle file that tools/artgen writes.\n");
    printf("# A plain line is a file in Resources; an indented line is a frame of the sheet above.\n");
    for (auto& p : plain)
      if (!lines.count(p)) printf("%s\n", p.c_str());
    for (auto& [plist, fr] : lines) {
      printf("%s\n", plist.c_str());
      for (auto& f : fr) printf("  %s\n", f.c_str());
    }
    return 0;
  }
  if (out.empty()) {
    fprintf(stderr, "usage: artgen OUTDIR [--jobs N] | artgen --list\n");
    return 2;
  }
  // The result is ignored because the folder often exists already; if it could not be made, the
  // writes fail and are reported one by one.
  mkdir(out.c_str(), 0777);
  auto t0 = std::chrono::steady_clock::now();
  // biggest jobs first so the threads finish together
  std::vector<std::function<void()>> work;
  // The jobs hold references into `reg` and to `out`, so neither may change or go away before the
  // threads are joined.
  for (auto& s : reg.sheets) work.push_back([&s, &out] { buildSheet(s, out); });
  for (auto& f : reg.files) work.push_back([&f, &out] { writeFile(out, f.name, f.bytes()); });
  // `fetch_add` gives each index to exactly one worker. Every worker ends on an index past the
  // end, so the counter finishes above the number of jobs.
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i; (i = next.fetch_add(1)) < work.size();) {
      // An exception that left a thread's function would end the whole program; caught here, it
      // becomes one reported failure and the worker takes the next job.
      try {
        work[i]();
      } catch (const std::exception& e) {
        fail(e.what());
      }
    }
  };
  std::vector<std::thread> th;
  // Each thread gets a copy of the closure, but the copies refer to the same `next` and `work`,
  // which is how they share the queue.
  for (unsigned i = 0; i < jobs; ++i) th.emplace_back(worker);
  for (auto& t : th) t.join();
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (auto& e : gErrors) fprintf(stderr, "artgen: %s\n", e.c_str());
  size_t frames = 0;
  for (auto& s : reg.sheets) frames += s.frames.size();
  printf("artgen: %zu sheets (%zu frames), %zu files in %.2f s on %u threads\n", reg.sheets.size(),
         frames, reg.files.size(), secs, jobs);
  return gErrors.empty() ? 0 : 1;
}
