// Sheets by game type: added from real plist files on the search paths (downloads included),
// dropped by type.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"
#include "core/TextureManager.h"

namespace fs = std::filesystem;

namespace {

// A minimal sheet plist with one frame, whose key is the name the sprite frame cache is asked for
// later. The frame is 8 by 8 with no offset, rotation or trimming. The picture it names, x.png, is
// not written by the test, so these sheets are checked by frame name alone.
std::string sheetXml(const std::string& frame) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
         "<key>" + frame + "</key><dict><key>frame</key><string>{{0,0},{8,8}}</string>"
         "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
         "<key>sourceSize</key><string>{8,8}</string></dict></dict>"
         "<key>metadata</key><dict><key>textureFileName</key><string>x.png</string></dict></dict></plist>";
}

// The manager, the frame cache and the file utilities are shared by the whole process, so the test
// compares list sizes with those it found and puts the paths back at the end.
TEST(TextureManagerSheets, AddByTypeFindDownloadsAndDrop) {
  char tmpl[] = "/tmp/seabrisk-tm-XXXXXX";
  std::string dir = std::string(mkdtemp(tmpl)) + "/";
  auto* fu = engine::FileUtils::getInstance();
  std::string oldWritable = fu->getWritablePath();
  std::vector<std::string> oldPaths = fu->getSearchPaths();
  fu->setWritablePath(dir);
  // The fish sheet goes into a subfolder but is asked for by its bare name, so it is found only
  // when that subfolder is itself a search path.
  fs::create_directories(dir + "AllFishes");
  std::ofstream(dir + "AllFishes/dl_fish.plist") << sheetXml("dl_fish_01.png");
  std::ofstream(dir + "menu_sheet.plist") << sheetXml("menu_button.png");
  // A readable plist without a "frames" dictionary: adding it must leave the play list as it was,
  // like a file that does not exist.
  std::ofstream(dir + "AllFishes/no_frames.plist")
      << "<?xml version=\"1.0\"?><plist><dict><key>other</key><string>1</string></dict></plist>";

  TextureManager* tm = TextureManager::getInstance();  // first use: writable paths searched
  if (!tm->isFileInDisk("dl_fish.plist")) {
    // Another test made the manager earlier with another writable directory.
    fu->addSearchPath(dir);
    fu->addSearchPath(dir + "AllFishes");
  }
  EXPECT_TRUE(tm->isFileInDisk("dl_fish.plist"));
  EXPECT_FALSE(tm->isFileInDisk("never_there.png"));

  auto* frames = engine::SpriteFrameCache::getInstance();
  size_t menuBefore = tm->sheetsOf(kGameTypeMenu).size();
  size_t playBefore = tm->sheetsOf(kGameTypePlay).size();
  // Of the three play sheets added here only dl_fish.plist counts, so the play list grows by one,
  // not three.
  tm->addTextureToMemory("menu_sheet.plist", kGameTypeMenu);
  tm->addTextureToMemory("dl_fish.plist", kGameTypePlay);
  tm->addTextureToMemory("no_frames.plist", kGameTypePlay);  // skipped
  tm->addTextureToMemory("missing.plist", kGameTypePlay);    // skipped
  EXPECT_EQ(tm->sheetsOf(kGameTypeMenu).size(), menuBefore + 1);
  // An assertion that stops the test, because back() below needs a list that is not empty.
  ASSERT_EQ(tm->sheetsOf(kGameTypePlay).size(), playBefore + 1);
  EXPECT_EQ(tm->sheetsOf(kGameTypePlay).back(), "dl_fish.plist");
  EXPECT_NE(frames->spriteFrameByName("dl_fish_01.png"), nullptr);
  EXPECT_NE(frames->spriteFrameByName("menu_button.png"), nullptr);

  // Dropping a type takes its frames out of the cache but keeps the sheet names in its list, so
  // the size stays at playBefore + 1 afterwards.
  tm->cleanTextureFromMemoryByGameType(kGameTypePlay);
  EXPECT_EQ(frames->spriteFrameByName("dl_fish_01.png"), nullptr) << "play sheets dropped";
  EXPECT_NE(frames->spriteFrameByName("menu_button.png"), nullptr) << "menu sheets stay";
  EXPECT_EQ(tm->sheetsOf(kGameTypePlay).size(), playBefore + 1) << "the lists are never emptied";

  tm->cleanTextureFromMemoryByGameType(kGameTypeMenu);
  engine::AutoreleasePool::current().drain();  // no frame loop here to do it
  fu->setSearchPaths(oldPaths);
  fu->setWritablePath(oldWritable);
  fs::remove_all(dir);
}

// A sheet's picture is decoded when the loading adds the sheet, so the play's first frame
// decodes nothing (it used to decode every sheet of the play at once: ~150 ms).
TEST(TextureManagerSheets, AnAddedSheetsPictureIsDecodedAtOnce) {
  auto* fu = engine::FileUtils::getInstance();
  const std::string oldRoot = fu->getResourceRoot();
  const std::vector<std::string> oldPaths = fu->getSearchPaths();
  fu->setResourceRoot(fs::path(SEABRISK_RESOURCES_DIR).parent_path().string());
  fu->addSearchPath("Resources");
  engine::installDrawingHooks();
  auto* textures = engine::TextureCache::getInstance();
  // A picture left in the cache by an earlier test would not raise the count when its sheet is
  // added, so the cache is emptied before counting.
  textures->removeAllTextures();
  const size_t before = textures->count();
  // Nothing is drawn between this call and the check, so the extra texture can only come from
  // adding the sheet.
  TextureManager::getInstance()->addTextureToMemory("Bullet.plist", kGameTypePlay);
  EXPECT_EQ(textures->count(), before + 1) << "the sheet's picture is in the cache";
  TextureManager::getInstance()->cleanTextureFromMemoryByGameType(kGameTypePlay);
  engine::AutoreleasePool::current().drain();
  fu->setSearchPaths(oldPaths);
  fu->setResourceRoot(oldRoot);
}

}  // namespace
