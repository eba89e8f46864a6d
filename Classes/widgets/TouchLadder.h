// The touch priorities of the shared widgets, lower asked first. Kept in one place so a new
// panel can see where it sits against the dialog, the busy indicator and the notices.
#pragma once

namespace touch_ladder {
constexpr int kCommonDialog = -9999999;
constexpr int kActivityIndicator = -9999;
constexpr int kNoticeMenu = -211;
constexpr int kNoticeLayer = -210;
constexpr int kPanelClose = -150;
constexpr int kPanelLayer = -149;
constexpr int kFishSprite = -12;
constexpr int kCannon = -1;
constexpr int kTouchable = 0;
constexpr int kMyMenu = 1;
}  // namespace touch_ladder
