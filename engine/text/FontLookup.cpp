/*
 * Resolves a font name in a fixed order: an existing font path, a resource on the search paths, an
 * installed family, the fallback families, and last the font carried in the resources. One mutex
 * is held through the whole of resolve, so lookups made through it run one at a time. Results are
 * cached even when nothing was found, and such a miss stays until clearCache.
 */
#include "engine/text/FontLookup.h"

#include "engine/platform/FileUtils.h"

#ifndef SEABRISK_NO_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace engine {

namespace {

std::mutex g_mutex;
std::map<std::string, FontFace> g_cache;

bool fileExists(const std::string& p) {
  struct stat st;
  // Only regular files pass, so a directory with a font-like name is refused.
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
  // The part after the last hyphen must be the whole word, in any case: "Arial-Bold" counts as
  // bold, "Arial-BoldItalic" does not.
  auto p = n.rfind('-');
  if (p == std::string::npos) return false;
  std::string s = n.substr(p + 1);
  return strcasecmp(s.c_str(), "Bold") == 0;
}

// The names the game's labels and layouts give for the system font (none given: "").
bool isSystemAlias(const std::string& n) {
  static const char* aliases[] = {"Helvetica", "Helvetica-Bold", ""};
  for (const char* a : aliases)
    if (strcasecmp(n.c_str(), a) == 0) return true;
  return false;
}

}  // namespace

const std::vector<std::string>& FontLookup::cjkFallbacks() {
  static const std::vector<std::string> v = {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei",
                                             "Noto Sans CJK SC", "Droid Sans Fallback",
                                             "AR PL UMing CN", "DejaVu Sans"};
  return v;
}

#ifdef SEABRISK_NO_FONTCONFIG
// The phone build: no installed fonts to ask for; the resources' font is used.
bool FontLookup::findFamily(const std::string&, bool, FontFace&) { return false; }
#else
bool FontLookup::findFamily(const std::string& family, bool bold, FontFace& out) {
  static bool ready = false;
  if (!ready) {
    // A failed start leaves ready false, so the next call tries again; the exit handler is
    // registered once, after success.
    if (!FcInit()) return false;
    ready = true;
    std::atexit([] { FcFini(); });
  }
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  // fontconfig expects both substitutions before the match: they apply the configured rules and
  // fill in the properties the pattern leaves open.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  if (!match) return false;
  bool ok = false;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    // A font can list several family names (localised ones); any exact one counts.
    FcChar8* fam = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
      if (fam && strcasecmp(reinterpret_cast<const char*>(fam), family.c_str()) == 0) {
        ok = true;
        break;
      }
    }
    if (ok) {
      // The string belongs to the match pattern, so it is copied before that pattern is destroyed
      // below.
      out.file = reinterpret_cast<const char*>(file);
      int index = 0;
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      out.faceIndex = index;
      out.family = family;
      // fontconfig reports the asked weight and sets "embolden" when the face has no bold.
      FcBool embolden = FcFalse;
      FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
      out.syntheticBold = bold && embolden;
    }
  }
  FcPatternDestroy(match);
  // The match comes from fontconfig's own records, so the file is checked on disk as well.
  return ok && fileExists(out.file);
}
#endif

FontFace FontLookup::resolve(const std::string& fontName) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_cache.find(fontName);
  if (it != g_cache.end()) return it->second;

  FontFace face;
  bool bold = isBoldName(fontName);
  std::string asResource = endsWithFontExt(fontName) ? FileUtils::getInstance()->fullPathForFilename(fontName) : "";
  if (endsWithFontExt(fontName) && fileExists(fontName)) {
    face.file = fontName;
  } else if (fileExists(asResource)) {
    face.file = asResource;  // a font shipped in the game's resources
  } else {
    bool found = false;
    if (!isSystemAlias(fontName)) {
      std::string family = fontName;
      // The suffix is not part of the family name: "Arial-Bold" asks for the family "Arial" with
      // the bold weight.
      if (bold) family = fontName.substr(0, fontName.rfind('-'));
      found = findFamily(family, bold, face);
    }
    for (const auto& fb : cjkFallbacks()) {
      // Skips the fallbacks when the name's own family was found, and otherwise stops at the first
      // one installed, so the order of the list is the preference.
      if (found) break;
      found = findFamily(fb, bold, face);
    }
    // No installed family at all (a phone): the font the game carries in its resources.
    const std::string carried = found ? "" : FileUtils::getInstance()->fullPathForFilename(kResourceFont);
    if (!found && fileExists(carried)) {
      face.file = carried;
      face.faceIndex = 0;
      face.family = "WenQuanYi Micro Hei";
      // No fontconfig answer exists for this file, so a bold name alone sets the flag.
      face.syntheticBold = bold;
    }
  }
  // Keyed by the name exactly as asked, so spellings that differ in case are resolved and stored
  // separately.
  g_cache[fontName] = face;
  return face;
}

void FontLookup::clearCache() {
  // Faces already handed out are copies and stay usable after the clear.
  std::lock_guard<std::mutex> lock(g_mutex);
  g_cache.clear();
}

}  // namespace engine
