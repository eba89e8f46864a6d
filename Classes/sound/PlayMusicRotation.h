// The play screen's background music: one of four tracks drawn at random, switched after a
// fixed time per track, and replaced by the rampage track while a rampage lasts.
// The play scene owns one and forwards play_music / stop_music / stopMusicSchedule to it;
// it runs on the scene's own timer, so the timer ends with the scene:
//
//   music_.bind(this);      // in the scene's init; the scene owns music_
//   music_.play_music();    // when the scene is built
//   music_.leaveStage();    // in the scene's onExit
#pragma once
#include <functional>
#include <string>

namespace engine {
class Node;
}

class PlayMusicRotation {
 public:
  using ScheduleFn =
      std::function<void(std::function<void(float)> fn, const std::string& key, float delaySeconds)>;
  using UnscheduleFn = std::function<void(const std::string& key)>;

  static constexpr const char* kTimerKey = "stop_music";
  static constexpr int kTrackCount = 4;
  static const char* trackFile(int index);  // "BGSound0.mp3" ...
  static float switchSeconds(int index);    // 92, 146, 158, 137

  void bind(ScheduleFn schedule, UnscheduleFn unschedule);
  // The node's own timer under kTimerKey; the node must outlive this object's use.
  void bind(engine::Node* node);

  // Draws the next track, starts it looping and arms the switch timer.
  void play_music();
  // The switch timer's handler (elapsed time unused): music off, timer off, next track.
  void stop_music(float dt);
  // Cancels the switch timer; the music playing carries on.
  void stopMusicSchedule();

  // Rampage hooks for the skills: the rampage track takes over with no switch pending, and
  // when it ends the rotation starts again with a fresh draw.
  void startBaozouMusic();
  void endBaozouMusic();

  // The scene leaves the stage: music and effects stop, the timer is cancelled.
  void leaveStage();

  int currentTrack() const { return track_; }  // -1 before the first draw

 private:
  ScheduleFn schedule_;
  UnscheduleFn unschedule_;
  int track_ = -1;
};
