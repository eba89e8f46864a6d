// The layer that owns every fish of a play: it runs the spawner and the task fish, lets at
// most one waiting fish of each queue into the sea per frame, keeps the live fish by id for
// bullets, nets and skills, removes fish at the end of their tracks, carries out deaths and
// sends the whole sea away at the tide.
#pragma once
#include <deque>
#include <map>
#include <string>

#include "engine/node/Layer.h"
#include "fish/Bird_Factory.h"
#include "fish/Fish.h"
#include "fish/SeaTotals.h"
#include "play/AnimationShelf.h"
#include "play/PlayScene.h"

namespace engine {
class Animation;
}
class Bullet;
class FishSprite;

class Fish_Layer : public engine::Layer, public PlayPart {
 public:
  static constexpr size_t kMaxLiveFish = 99;
  static constexpr float kTideSpeed = 6.5f;
  static constexpr int kTagPearlLabel = 2000;

  static Fish_Layer* create(PlayScene* play = nullptr);
  bool init() override;
  // Reads what each kind of the scene will show (swim, death, sheet) ahead of play.
  void prepareKinds();
  void onExit() override;
  ~Fish_Layer() override;
  void update(float dt) override;

  void createNormalFish();
  void createTaskFish();
  void net_send_bird(const Fish& f);
  void net_send_special_task(const Fish& f);
  void net_speed_up(float factor);
  void yuchaolaile();
  void func_bird_end(FishSprite* sprite, Fish* g);
  // A net killed this fish; the bullet's multiplier sets the payout.
  void net_bird_dead(unsigned int fishId, const Bullet* bullet);
  void net_bird_dead(unsigned int fishId, int bulletMultiplier);
  void fish_deadAnimEndCall(Fish* g, int payout, int multiplier);
  void fish_deadWithPearl(Fish* g);

  // The live fish by id; the layer holds one reference on each record.
  Fish* findLiveFish(unsigned int fishId) const;
  // The values of the fish the layer put into liveFish and has not taken out (records put
  // into the map by hand are not in them: then fishCount() differs from its size).
  const SeaTotals& seaTotals() const { return totals_; }
  // The swims and deaths of the play's kinds, kept while the layer lives.
  AnimationShelf& animations() { return animations_; }

  Bird_Factory birdFactory;
  std::map<unsigned int, Fish*> liveFish;
  std::deque<Fish, engine::RecyclingAllocator<Fish>> normalQueue;
  std::deque<Fish, engine::RecyclingAllocator<Fish>> taskQueue;

 private:
  // Puts a prepared record into the sea; false (everything dropped) when it cannot swim.
  bool sendIntoSea(Fish* g, const std::string& frameName, engine::Animation* swim, bool withAddition);
  void playDeath(Fish& g, FishSprite* sprite);
  void removeFromSea(FishSprite* sprite);  // the sprite and its addition, not the record
  void forgetLiveFish(Fish* g);
  void rememberLiveFish(Fish* g);  // liveFish[id] = g, on a kept map node when there is one
  // Map nodes of fish gone, for the next ones: a fish a second comes and goes.
  std::vector<std::map<unsigned int, Fish*>::node_type> spareFishNodes_;
  SeaTotals totals_;
  AnimationShelf animations_;
};
