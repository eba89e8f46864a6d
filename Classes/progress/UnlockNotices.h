// The notifications of the unlock panels and what their posts carry.
#pragma once
#include <string>

#include "engine/base/Ref.h"

namespace unlock_notice {
// The selected scene changed; the object is an IdText with the scene id.
constexpr const char* kSceneRefreshCell = "NOTIFICATION_UNLOCKSCENE_REFRESHCELL";
// A scene's unlock animation starts (the mission board recomputes its locks).
constexpr const char* kSceneBeforeAnimation = "NOTIFICATION_UNLOCKSCENE_BEFOREANIMATION";
// A scene's unlock animation ended: the scene panel reloads its cards.
constexpr const char* kSceneRefreshTable = "NOTIFICATION_UNLOCKSCENE_REFRESHTABLE";
// A scene was bought: the scene selection redraws its icons.
constexpr const char* kSceneSelectRefreshTable = "NOTIFICATION_SCENESELECT_REFRESHTABLE";
// 0.3 s after a rung's unlock animation: the cannon panel rebuilds its list.
constexpr const char* kCannonRefreshTable = "NOTIFICATION_UNLOCKCANNON_REFRESHTABLE";
}  // namespace unlock_notice

// An id as "%d" text, the object of the select notification.
class IdText : public engine::Ref {
 public:
  static IdText* create(int id) { return engine::createAndInit<IdText>(id); }
  bool init(int id) {
    text = std::to_string(id);
    return true;
  }
  std::string text;

 private:
  IdText() = default;
  template <class T, class... A>
  friend T* engine::createAndInit(A&&... args);
};
