/*
 * Supplies the answers a layer gets when it has no play, and the link by which a layer notices
 * that its play is gone. A PlayHandle shares the seat made in the constructor, looks into it at
 * each call and turns to noPlay() once it is empty, so a call through a handle needs no null test.
 * The pointers returned here are null, though, and callers have to test those.
 */
#include "play/PlayScene.h"

namespace {
NoPlay none;  // holds nothing, so one serves every layer
}  // namespace

PlayScene& noPlay() { return none; }

PlayScene::PlayScene() : seat_(std::make_shared<PlayScene*>(this)) {}

// The handles share ownership of the seat, not of the scene, so the seat can outlive this object;
// emptying it turns their joined() false instead of leaving them a dangling pointer. This runs
// after the derived scene's own destructor, so until then the handles still count as joined.
PlayScene::~PlayScene() { *seat_ = nullptr; }

Fish* NoPlay::findLiveFish(unsigned int) const { return nullptr; }
const std::map<unsigned int, Fish*>* NoPlay::liveFish() const { return nullptr; }
void NoPlay::speedUpSea(float) {}
CatchSea* NoPlay::catchSea() { return nullptr; }
bool NoPlay::hasCannon() const { return false; }
int NoPlay::cannonMultiplier() const { return 0; }
int NoPlay::cannonPreviousMultiplier() const { return 0; }
int NoPlay::cannonKind() const { return kOrdinaryCannon; }
engine::Sprite* NoPlay::cannonBarrel() const { return nullptr; }
engine::Vec2 NoPlay::cannonPivot() const { return engine::Vec2(400, 20); }  // where the cannon stands on the design screen
void NoPlay::aimCannon(float) {}
void NoPlay::setCannon(uint16_t) {}
void NoPlay::setCannonKind(int, bool) {}
void NoPlay::setCannonButtonsEnabled(bool) {}
void NoPlay::playCannonChange() {}
void NoPlay::startEnergyCannon() {}
void NoPlay::showGold() {}
void NoPlay::showGoldGain(int, int) {}
bool NoPlay::fireTimerDue() const { return false; }
void NoPlay::fire(const engine::Vec2&) {}
void NoPlay::resetFireTimer() {}
void NoPlay::passTouchToShots(TouchPhase, engine::Touch*) {}
bool NoPlay::openNet(int, const engine::Vec2&) { return false; }
void NoPlay::showFishPayout(const engine::Vec2&, Fish*, int) {}
void NoPlay::showPearlCatch(Fish*) {}
void NoPlay::showSpecialCatch(Fish*, const engine::Vec2&) {}
void NoPlay::playGoldFly(const engine::Vec2&) {}
void NoPlay::clearBanner() {}
void NoPlay::refreshLevel() {}
void NoPlay::missionCatch() {}
void NoPlay::showFishTip(int, int, const std::string&, const std::string&, const std::string&, float) {}
bool NoPlay::levelUpShowing() const { return false; }
void NoPlay::refreshFreeCount() {}
void NoPlay::endWanpaoShortOfGold() {}
engine::Node* NoPlay::noticeHost() { return nullptr; }
void NoPlay::startBaozouMusic() {}
void NoPlay::endBaozouMusic() {}
void NoPlay::shake() {}
void NoPlay::touchedSea() {}
