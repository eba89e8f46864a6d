// The game's sound vocabulary: one named operation for every sound the game makes, with
// the repeat interval that suits it. Everything goes through SoundHelper.
#pragma once

class SoundManager {
 public:
  static SoundManager* sharedManager();

  void playButtonPressed();
  void playFire();
  void playNetEffect();
  void playOtherUserGoldDrop();
  void playLocalUserGoldDrop();
  void playGetProperty();
  void playBomb();
  void playFlyGoldEffect();
  void playUnlockPressed();
  void playAccountGoldRollEff();
  void playLevelUpEffec();
  void armorySuccess();
  void armoryFailed();
  void playerIn();
  void playerOut();

  void playFishDeadEffec(int artNumber);  // the death sound "music.conf" names, if any
  void playBackground(const char* fileName);
  void playBaozou();    // the rampage track replaces the music, looping
  void stopBgMusic();
  void stopBgEffect();  // all effects

  // Uniform whole number from 1 to n (1 when n < 1) from the engine's random source.
  static int randomInt(int n);

  // The files of the vocabulary, for the asset manifest and the tests.
  struct Effect {
    const char* operation;
    const char* file;
    float minInterval;
  };
  static const Effect kEffects[];
  static const int kEffectCount;
  static constexpr const char* kBaozouMusic = "baozou.mp3";

 private:
  SoundManager() = default;
};
