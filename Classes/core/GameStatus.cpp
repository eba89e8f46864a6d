/*
 * Holds one shared set of play flags; clean() resets them together with the shot interval in
 * Game_Config, but leaves the boss mark alone.
 */
#include "core/GameStatus.h"

#include "engine/base/Clock.h"
#include "core/Game_Config.h"

GameStatus* GameStatus::getInstance() {
  static GameStatus instance;
  return &instance;
}

GameStatus::GameStatus() {
  hasShowBoss();
  clean();
}

void GameStatus::clean() {
  isLockScreen = false;
  isBaozou = false;
  isWanpao = false;
  isFastFire = false;
  isLockFish = false;
  isAutoFire = false;
  Game_Config::getGameConfig()->setMinCannonInterval(Game_Config::kDefaultCannonInterval);
  fishId = kNoFish;
  goldBeishu = 1;
}

void GameStatus::hasShowBoss() { lastBossTime = engine::Clock::micros32(); }

unsigned int GameStatus::getTimeFromLastBoss() const {
  // Mark 4294000000 and now 1000000 give 1967296, so 1 second; spans beyond about 71 minutes start
  // again from 0.
  uint32_t elapsed = engine::Clock::micros32() - lastBossTime;  // modulo 2^32 on purpose
  return elapsed / 1000000u;
}
