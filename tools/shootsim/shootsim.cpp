// shootsim --shots N --seed S [--multiplier M]
// Fires N shots into a steady sea of ordinary fish and prints gold paid out over gold spent,
// with and without rampage. Each shot hits a fish; its net gathers whatever lies within reach;
// caught fish are replaced so the sea stays the same size.
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "fish/Fish.h"
#include "core/MathUtils.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "play/Bullet.h"
#include "shooting/CatchSea.h"
#include "shooting/NetResolver.h"
#include "shooting/Win_Lost_Manager.h"

namespace {

// Estimates by simulation how much gold the real net and win/lose code pays back per gold spent.
// main takes the options, moves the writable path to a temporary folder, seeds the generator, then
// calls run twice per multiplier, first plain and then with rampage. Each run builds its own
// SteadySea and Win_Lost_Manager, while GameStatus is a shared singleton that has to be reset
// first. NetResolver sees the sea through the CatchSea interface, and killFish is where payouts
// are counted.
const int kValues[] = {2, 3, 4, 5, 6, 8, 10, 12, 15, 18, 20, 25, 30, 40, 50, 60, 80, 100};

class SteadySea : public CatchSea {
 public:
  explicit SteadySea(int count) {
    for (int i = 0; i < count; ++i) spawn();
  }
  const std::map<unsigned int, Fish*>& liveFish() const override { return live_; }
  engine::Vec2 position(const Fish& f) const override { return at_.at(f.id); }
  engine::Size contentSize(const Fish&) const override { return engine::Size(90, 50); }
  // A fixed angle derived from the id, so none has to be stored: fish 10 gives 370 % 360 = 10
  // degrees.
  float rotation(const Fish& f) const override { return static_cast<float>(f.id * 37 % 360); }
  engine::Rect boundingBox(const Fish& f) const override {
    engine::Vec2 p = at_.at(f.id);
    return engine::Rect(p.x - 50, p.y - 50, 100, 100);
  }
  // Books the payout and spawns a replacement at once: a fish worth 8 at multiplier 50 adds 400 to
  // paid. The id must still be live, otherwise at() throws. Only the map entry goes; the Fish
  // stays in own_, so pointers to it remain valid after the catch.
  void killFish(int id, Bullet& b) override {
    Fish* f = live_.at(static_cast<unsigned>(id));
    paid += static_cast<long long>(f->value) * b.multiplier;
    live_.erase(static_cast<unsigned>(id));
    ++caught;
    spawn();
  }
  // Needs at least one live fish. With 30 alive the index runs from 0 to 29.
  engine::Vec2 randomFishPosition() {
    auto it = live_.begin();
    std::advance(it, MathUtils::randomInt(0, static_cast<int>(live_.size()) - 1));
    return at_.at(it->first);
  }
  long long paid = 0, caught = 0;

 private:
  void spawn() {
    auto f = std::make_unique<Fish>();
    f->id = next_++;
    f->value = kValues[MathUtils::randomInt(0, sizeof kValues / sizeof kValues[0] - 1)];
    // x drawn before y on every processor (as two arguments their order is the compiler's).
    const int x = MathUtils::randomInt(40, 760);
    const int y = MathUtils::randomInt(60, 440);
    at_[f->id] = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    live_[static_cast<unsigned>(f->id)] = f.get();
    own_.push_back(std::move(f));
  }
  int next_ = 1;
  std::map<unsigned int, Fish*> live_;
  std::map<int, engine::Vec2> at_;
  std::vector<std::unique_ptr<Fish>> own_;
};

double run(long long shots, int multiplier, bool baozou, long long* caught) {
  GameStatus::getInstance()->clean();
  GameStatus::getInstance()->setIsBaozou(baozou);
  SteadySea sea(30);
  Win_Lost_Manager wlm;
  long long spent = 0;
  for (long long i = 0; i < shots; ++i) {
    Bullet b;
    b.multiplier = static_cast<uint16_t>(multiplier);
    spent += multiplier;  // a rampage volley costs 5 m for five bullets: m a bullet
    NetResolver::resolve(sea, wlm, sea.randomFishPosition(), b);
  }
  *caught = sea.caught;
  // With no shots nothing is spent, and the result is 0 instead of a division by zero.
  return spent ? static_cast<double>(sea.paid) / static_cast<double>(spent) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  long long shots = 1000000;
  unsigned seed = 1;
  std::vector<int> multipliers = {1, 5, 10, 50, 100};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--shots" || a == "--simulate-shots") && i + 1 < argc) shots = std::atoll(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::atol(argv[++i]));
    else if (a == "--multiplier" && i + 1 < argc) multipliers = {std::atoi(argv[++i])};
    else {
      std::fprintf(stderr, "usage: shootsim [--shots N] [--seed S] [--multiplier M]\n");
      return 2;
    }
  }
  // The record must not touch a real save: keep it in a throwaway folder.
  char tmpl[] = "/tmp/shootsim-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  engine::FileUtils::getInstance()->setWritablePath(dir + "/");
  UserHooks userHooks = User::defaultHooks();
  userHooks.periodicSave = nullptr;
  User::setHooks(&userHooks);
  engine::Random::seed(seed);

  std::printf("shots %lld, seed %u, a sea of 30 ordinary fish\n", shots, seed);
  std::printf("%10s %12s %10s %12s %10s %10s\n", "multiplier", "return", "expected", "rampage",
              "expected", "catches");
  for (int m : multipliers) {
    long long c1 = 0, c2 = 0;
    double plain = run(shots, m, false, &c1);
    double rampage = run(shots, m, true, &c2);
    std::printf("%10d %12.4f %10.4f %12.4f %10.4f %10lld\n", m, plain, 0.9, rampage,
                0.9 + Win_Lost_Manager::baozouBonus(m), c1 + c2);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
