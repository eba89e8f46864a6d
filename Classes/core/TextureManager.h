// Adds and drops sprite sheets, remembering which belong to the menus and which to the play,
// so that the play's sheets can be dropped before the next play.
#pragma once
#include <string>
#include <vector>

typedef int GameType;
constexpr GameType kGameTypeMenu = 0;  // loaded by the first loading
constexpr GameType kGameTypePlay = 1;  // loaded by the play loading

class TextureManager {
 public:
  // The first use puts the writable directory and its "AllFishes" folder on the search paths.
  static TextureManager* getInstance();

  bool isFileInDisk(const std::string& name) const;
  // Adds the sheet's frames when the file is found and has a "frames" entry; else nothing.
  void addTextureToMemory(const std::string& sheet, GameType type);
  void cleanTextureFromMemoryByGameType(GameType type);

  const std::vector<std::string>& sheetsOf(GameType type) const {
    return type == kGameTypeMenu ? menuSheets_ : playSheets_;
  }

  static constexpr const char* kDownloadFolder = "AllFishes";

 private:
  TextureManager();
  std::vector<std::string> menuSheets_;
  std::vector<std::string> playSheets_;
};
