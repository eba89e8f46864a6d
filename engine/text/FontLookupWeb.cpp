// The browser's font lookup: a page has no font list to ask, so the game's one font travels in
// its resources ("fonts/" of the packed data, the same face the desktop finds installed), and
// every name that is not a font file of its own goes to it.
#include "engine/text/FontLookup.h"

#include <strings.h>
#include <sys/stat.h>

#include <map>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

const char* const kBundledFile = "fonts/wqy-microhei.ttc";
const char* const kBundledFamily = "WenQuanYi Micro Hei";

std::map<std::string, FontFace> g_cache;

bool fileExists(const std::string& p) {
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool endsWithFontExt(const std::string& n) {
  auto dot = n.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = n.substr(dot + 1);
  return strcasecmp(ext.c_str(), "ttf") == 0 || strcasecmp(ext.c_str(), "otf") == 0 ||
         strcasecmp(ext.c_str(), "ttc") == 0;
}

bool isBoldName(const std::string& n) {
  auto p = n.rfind('-');
  return p != std::string::npos && strcasecmp(n.c_str() + p + 1, "Bold") == 0;
}

}  // namespace

const std::vector<std::string>& FontLookup::cjkFallbacks() {
  static const std::vector<std::string> v = {kBundledFamily};
  return v;
}

bool FontLookup::findFamily(const std::string& family, bool bold, FontFace& out) {
  if (strcasecmp(family.c_str(), kBundledFamily) != 0) return false;
  std::string file = FileUtils::getInstance()->fullPathForFilename(kBundledFile);
  if (!fileExists(file)) return false;
  out.file = file;
  out.faceIndex = 0;
  out.family = kBundledFamily;
  out.syntheticBold = bold;  // the face has no bold of its own, as on the desktop
  return true;
}

FontFace FontLookup::resolve(const std::string& fontName) {
  auto it = g_cache.find(fontName);
  if (it != g_cache.end()) return it->second;
  FontFace face;
  std::string asResource = endsWithFontExt(fontName) ? FileUtils::getInstance()->fullPathForFilename(fontName) : "";
  if (endsWithFontExt(fontName) && fileExists(fontName)) face.file = fontName;
  else if (fileExists(asResource)) face.file = asResource;
  else findFamily(kBundledFamily, isBoldName(fontName), face);
  g_cache[fontName] = face;
  return face;
}

void FontLookup::clearCache() { g_cache.clear(); }

}  // namespace engine
