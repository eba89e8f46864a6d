// Turns the font names the game uses into font files on this machine.
// The game asks for "Helvetica" and "Helvetica-Bold" (and the odd unknown name), but most of
// its texts are Chinese, so those go to a CJK-capable family asked for by name. fontconfig
// never says no (an unknown family comes back as something else), so the family it hands
// back is checked against the one asked for before we accept it.
#pragma once
#include <string>
#include <vector>

namespace engine {

struct FontFace {
  std::string file;      // path of the font file (a .ttf, .otf or .ttc)
  int faceIndex = 0;     // face inside a collection
  std::string family;    // family fontconfig reported for the file
  bool syntheticBold = false;  // the name asked for bold but the face is regular
};

class FontLookup {
 public:
  // The font the game's resources carry, used where no installed family is found.
  static constexpr const char* kResourceFont = "fonts/wqy-microhei.ttc";
  // The families tried, in order, when a name is not a real installed family.
  static const std::vector<std::string>& cjkFallbacks();

  // A font file path (existing, or a resource name found on the search paths) is used as it
  // is; "Helvetica",
  // "Helvetica-Bold" and names no installed family matches go to the CJK fallbacks.
  // Results are cached per name. An empty file means no usable font at all.
  static FontFace resolve(const std::string& fontName);

  // The installed face whose family matches `family` exactly (case-insensitive), if any.
  static bool findFamily(const std::string& family, bool bold, FontFace& out);

  static void clearCache();
};

}  // namespace engine
