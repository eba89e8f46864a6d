// The play's flags: which skills are on, the locked fish, the gold multiplier of catches,
// and when the last boss came. Cleaned at the start of every play; the boss mark carries over.
#pragma once
#include <cstdint>

class GameStatus {
 public:
  static const uint32_t kNoFish = 0xFFFFFFFFu;

  static GameStatus* getInstance();
  virtual ~GameStatus() = default;

  virtual bool getIsLockScreen() const { return isLockScreen; }
  virtual void setIsLockScreen(bool v) { isLockScreen = v; }
  virtual bool getIsBaozou() const { return isBaozou; }
  virtual void setIsBaozou(bool v) { isBaozou = v; }
  virtual bool getIsWanpao() const { return isWanpao; }
  virtual void setIsWanpao(bool v) { isWanpao = v; }
  virtual bool getIsFastFire() const { return isFastFire; }
  virtual void setIsFastFire(bool v) { isFastFire = v; }
  virtual bool getIsLockFish() const { return isLockFish; }
  virtual void setIsLockFish(bool v) { isLockFish = v; }
  virtual uint32_t getFishId() const { return fishId; }
  virtual void setFishId(uint32_t v) { fishId = v; }
  virtual bool getIsAutoFire() const { return isAutoFire; }
  virtual void setIsAutoFire(bool v) { isAutoFire = v; }
  virtual int getGoldBeishu() const { return goldBeishu; }
  virtual void setGoldBeishu(int v) { goldBeishu = v; }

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
