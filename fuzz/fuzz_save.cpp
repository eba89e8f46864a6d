// The save loader over any text, and the sealed-value decoder over any text.
#include "FuzzSupport.h"
#include "progress/EncryptBuf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  std::string text = fuzz::bytes(data, size);
  EncryptBuf::Decrypt(text);
  int i = 0;
  long long ll = 0;
  float f = 0;
  EncryptBuf::Decrypt<int>(text, i);
  EncryptBuf::Decrypt<long long>(text, ll);
  EncryptBuf::Decrypt<float>(text, f);

  User u;
  User::SaveText what = u.readSaveText(text);
  if (what == User::SaveText::Whole || what == User::SaveText::Damaged) {
    // What play does next with the values read.
    u.addGold(User::kMaxGoldCredit);
    u.reduceGold(User::kMaxGoldSpend);
    u.addExp(1000);
    u.addPearl(1000);
    u.reducePearl(1000);
    u.updateMisionPro(0, true);
    u.getLockSceneIds();
    u.getUnlockSceneIds();
    u.getUnFinishMissionCount();
    u.buildSaveDictionary();
  }
  fuzz::drain();
  return 0;
}
