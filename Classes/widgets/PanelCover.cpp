/*
 * Polls a screen's children every frame and hides or shows a set of its nodes as a covering panel
 * comes or goes.
 */
#include "widgets/PanelCover.h"

#include "engine/node/Node.h"
#include "widgets/BaseMenuLayer.h"
#include "widgets/NoEnoughNoticeLayer.h"

namespace panel_cover {

bool isPanelOver(const engine::Node* screen) {
  if (!screen) return false;
  // Looks at direct children only; a panel nested deeper does not count.
  for (const engine::Node* c : screen->getChildren())
    if (dynamic_cast<const BaseMenuLayer*>(c) || dynamic_cast<const NoEnoughNoticeLayer*>(c)) return true;
  return false;
}

void hideWhileCovered(engine::Node* screen, std::vector<engine::Node*> pieces) {
  if (!screen) return;
  // The pieces are the screen's children: they live as long as this schedule does.
  screen->schedule(
      [screen, pieces, covered = false](float) mutable {
        const bool now = isPanelOver(screen);
        // Acts only on a change. Uncovering shows every piece, even one that was hidden before the
        // panel came.
        if (now == covered) return;
        covered = now;
        for (engine::Node* p : pieces)
          if (p) p->setVisible(!covered);
      },
      kKey, 0, engine::kRepeatForever, 0);
}

}  // namespace panel_cover
