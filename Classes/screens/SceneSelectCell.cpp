/*
 * Rebuilds the whole row from its entries, removing the old icons first.
 */
#include "screens/SceneSelectCell.h"

#include "screens/SceneIcoSprite.h"

SceneSelectCell* SceneSelectCell::create() { return engine::createAndInit<SceneSelectCell>(); }

void SceneSelectCell::setCellInfo(const std::vector<Entry>& entries) {
  removeAllChildren();
  entries_ = entries;
  for (size_t k = 0; k < entries.size(); ++k) {
    SceneIcoSprite* icon = SceneIcoSprite::create();
    // A skipped icon leaves a gap: k = 2 still lands at 77 + 165 * 2 = 407.
    if (!icon || !icon->initWithSceenId(entries[k].first, entries[k].second)) continue;
    icon->setPosition(engine::Vec2(kFirstX + kStep * static_cast<float>(k), kY));
    addChild(icon);
  }
}
