#include "core/TextureManager.h"

#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"

TextureManager* TextureManager::getInstance() {
  static TextureManager instance;
  return &instance;
}

TextureManager::TextureManager() {
  auto* fu = engine::FileUtils::getInstance();
  // Behind the packaged resources: a download never shadows a file the game ships.
  fu->addSearchPath(fu->getWritablePath());
  fu->addSearchPath(fu->getWritablePath() + kDownloadFolder);
}

bool TextureManager::isFileInDisk(const std::string& name) const {
  auto* fu = engine::FileUtils::getInstance();
  return fu->isFileExist(fu->fullPathForFilename(name));
}

void TextureManager::addTextureToMemory(const std::string& sheet, GameType type) {
  auto* fu = engine::FileUtils::getInstance();
  std::string full = fu->fullPathForFilename(sheet);
  if (!fu->isFileExist(full)) return;
  engine::ValueMap dict = engine::readPlistFile(full);
  if (engine::valueAt(dict, "frames").isNull()) return;
  auto* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile(sheet);
  (type == kGameTypeMenu ? menuSheets_ : playSheets_).push_back(sheet);
  // The sheet's picture is decoded now, on a loading frame, not on the first frame that draws
  // from it (the play's first frame would otherwise decode every sheet of the play at once).
  const engine::Value& list = engine::valueAt(dict, "frames");
  if (list.getType() == engine::Value::Type::MAP && !list.asValueMap().empty())
    if (engine::SpriteFrame* f = frames->getSpriteFrameByName(list.asValueMap().begin()->first)) f->getTexture();
}

void TextureManager::cleanTextureFromMemoryByGameType(GameType type) {
  auto* cache = engine::SpriteFrameCache::getInstance();
  for (const std::string& sheet : sheetsOf(type)) cache->removeSpriteFramesFromFile(sheet);
  engine::TextureCache::getInstance()->removeUnusedTextures();
}
