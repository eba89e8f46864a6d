// The play's flags: which skills are on, the locked fish, the gold multiplier of catches,
// and when the last boss came. Cleaned at the start of every play; the boss mark carries over.
// The accessors are the play code's names for the public fields below.
#pragma once
#include <cstdint>

class GameStatus {
 public:
  static const uint32_t kNoFish = 0xFFFFFFFFu;

  static GameStatus* getInstance();

  bool getIsLockScreen() const { return isLockScreen; }
  void setIsLockScreen(bool v) { isLockScreen = v; }
  bool getIsBaozou() const { return isBaozou; }
  void setIsBaozou(bool v) { isBaozou = v; }
  bool getIsWanpao() const { return isWanpao; }
  void setIsWanpao(bool v) { isWanpao = v; }
  bool getIsFastFire() const { return isFastFire; }
  void setIsFastFire(bool v) { isFastFire = v; }
  bool getIsLockFish() const { return isLockFish; }
  void setIsLockFish(bool v) { isLockFish = v; }
  uint32_t getFishId() const { return fishId; }
  void setFishId(uint32_t v) { fishId = v; }
  bool getIsAutoFire() const { return isAutoFire; }
  void setIsAutoFire(bool v) { isAutoFire = v; }
  int getGoldBeishu() const { return goldBeishu; }
  void setGoldBeishu(int v) { goldBeishu = v; }

  // Skills off, no locked fish, multiplier 1, shot interval back to 333 ms.
  void clean();
  void hasShowBoss();  // marks now as the last boss
  // Whole seconds since the mark, on the wrapping 32-bit microsecond clock.
  unsigned int getTimeFromLastBoss() const;

  uint32_t lastBossTime = 0;
  bool isLockScreen = false;
  bool isBaozou = false;
  bool isWanpao = false;
  bool isFastFire = false;
  bool isLockFish = false;
  uint32_t fishId = kNoFish;
  bool isAutoFire = false;
  int goldBeishu = 1;

 private:
  GameStatus();
};
