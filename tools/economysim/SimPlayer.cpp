#include "SimPlayer.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <limits>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "ApiServer.h"
#include "Database.h"
#include "bridge/DesktopHostBridge.h"
#include "engine/network/HttpClient.h"
#include "online/Settings.h"
#include "bridge/HostBridge.h"
#include "data/Lock_Reader.h"
#include "panels/CannonUnlockLayer.h"
#include "panels/DailyRewardLayer.h"
#include "panels/SceneUnlockLayer.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/node/Scene.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureLoader.h"
#include "fish/Fish.h"
#include "fish/FishSprite.h"
#include "fish/Fish_Layer.h"
#include "shooting/Frame_Layer.h"
#include "progress/User.h"
#include "engine/ui/MenuItem.h"
#include "shell/GameApp.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"
#include "shell/Game_Scene.h"
#include "shell/SceneManager.h"
#include "core/Singleton.h"
#include "widgets/NoEnoughNoticeLayer.h"
#include "shooting/Bullet_Layer.h"
#include "shooting/ButtonLayer.h"
#include "shooting/Role_Layer.h"
#include "shooting/SkillButton.h"

namespace economysim {

const char* aimName(Aim aim) {
  switch (aim) {
    case Aim::Nearest: return "nearest";
    case Aim::Valuable: return "valuable";
    default: return "random";
  }
}

bool parseAim(const std::string& text, Aim* out) {
  for (Aim a : {Aim::Nearest, Aim::Valuable, Aim::Random})
    if (text == aimName(a)) {
      *out = a;
      return true;
    }
  return false;
}

namespace {

constexpr double kFrame = GameApp::kAnimationInterval;
constexpr long long kBrokeShots = 10;  // broke: fewer than this many shots at the scene's lowest multiplier
constexpr size_t kMaxMoments = 1000000;  // a result line claiming more is no session's

// The server answers on its own thread: a frame that went on without a late answer would
// shift every random draw after it, so the same seed could play differently from run to run.
// Each answer is waited for and handed over before the next frame.
void settleAnswers() {
  engine::HttpClient* http = engine::HttpClient::peekInstance();
  if (!http) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (http->unansweredCount() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  http->dispatchCompletions();
}

struct Run {
  engine::ManualClock clock;
  std::function<void()> onFrame;
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      settleAnswers();
      if (onFrame) onFrame();
      engine::Director::getInstance()->runFrames(clock, 1);
    }
  }
};

void tap(const engine::Vec2& p) {
  auto* t = new engine::Touch();
  t->setTouchInfo(1, p);
  auto* d = engine::Director::getInstance()->getTouchDispatcher();
  d->handleTouchesBegan({t});
  d->handleTouchesEnded({t});
  t->release();
}

Game_Scene* playScene() { return SceneManager::getInstance()->getGameScene(); }

// The ladder's multipliers, ascending.
std::vector<int> ladder() {
  std::vector<int> out;
  for (const auto& kv : Lock_Reader::getInstance()->cannonInfos) out.push_back(kv.second.beishu);
  return out;
}

int sceneMinMultiplier(int scene) {
  const LockSceneInfo* info = Lock_Reader::getInstance()->getSceneInfo(scene - 1);
  return info && info->minBeishu > 0 ? info->minBeishu : 1;
}

// The deepest open scene whose lowest multiplier the player can keep paying.
int chooseScene(const Policy& policy) {
  User* u = User::sharedUser();
  const long long now = engine::Clock::current().unixSeconds();
  int best = 1;
  for (int id : u->getUnlockSceneIds()) {
    const int scene = id + 1;
    if (u->isSceneLocked(id, now)) continue;
    const int m = sceneMinMultiplier(scene);
    if (m <= u->getMaxCannonLevel() && u->getGold() >= static_cast<long long>(m) * policy.reserveShots && scene > best)
      best = scene;
  }
  return best;
}

// The highest unlocked rung the gold can keep paying, never under the scene's lowest.
int chooseMultiplier(const Policy& policy, int sceneMin) {
  User* u = User::sharedUser();
  int pick = sceneMin;
  for (int m : ladder()) {
    if (m < sceneMin || m > u->getMaxCannonLevel()) continue;
    if (u->getGold() >= static_cast<long long>(m) * policy.reserveShots) pick = m;
  }
  return pick;
}

engine::Vec2 fishPoint(const Fish& f) {
  engine::Node* s = reinterpret_cast<engine::Node*>(f.sprite);
  return s->getParent() ? s->getParent()->convertToWorldSpace(s->getPosition()) : s->getPosition();
}

// Open sea, where a finger lands on no button: above the cannon bar, below the skill row and the
// level frame, left of the back button, clear of the mission and relief frames on the left.
bool onScreen(const engine::Vec2& p) {
  if (p.x < 30 || p.x > 700 || p.y < 80 || p.y > 385) return false;
  return !(p.x < 240 && p.y > 200);
}

// Where the player taps: a fish chosen by the policy, or the middle of the sea when none is up.
// The player's own choices draw from their own source, so a policy never shifts the game's draws.
bool chooseTarget(Aim aim, const engine::Vec2& cannon, std::mt19937& dice, engine::Vec2* out) {
  Game_Scene* s = playScene();
  if (!s || !s->fishLayer) return false;
  std::vector<std::pair<const Fish*, engine::Vec2>> seen;
  for (const auto& kv : s->fishLayer->liveFish) {
    const Fish* f = kv.second;
    if (!f || !f->sprite) continue;
    engine::Vec2 p = fishPoint(*f);
    if (onScreen(p)) seen.emplace_back(f, p);
  }
  if (seen.empty()) return false;
  size_t pick = 0;
  if (aim == Aim::Random) {
    pick = std::uniform_int_distribution<size_t>(0, seen.size() - 1)(dice);
  } else {
    double best = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < seen.size(); ++i) {
      const double d = std::hypot(seen[i].second.x - cannon.x, seen[i].second.y - cannon.y);
      // Nearest: the shortest flight. Valuable: value over distance, the way a player eyes the big ones.
      const double score = aim == Aim::Nearest ? -d : (seen[i].first->value + 1.0) / (d + 50.0);
      if (score > best) best = score, pick = i;
    }
  }
  *out = seen[pick].second;
  return true;
}

// Drawing-only work an undrawn player leaves out: a fish's shadow plays a copy of the fish's
// swimming and fades in, and nothing but the drawing reads it (a third of a fish's actions).
// The drawn and undrawn sessions of the same seed still give the same record (a test).
void stillShadows() {
  Game_Scene* s = playScene();
  if (!s || !s->fishLayer) return;
  for (const auto& kv : s->fishLayer->liveFish) {
    const Fish* f = kv.second;
    if (!f || !f->sprite) continue;
    engine::Node* shadow = f->sprite->getChildByTag(FishSprite::kTagShadow);
    if (shadow && shadow->numberOfRunningActions() > 0) shadow->stopAllActions();
  }
}

// The gold-shortage notice is modal: a player closes it (Back, as its close button) and plays on;
// left open, it would take every later tap of the session.
bool closeGoldNotice() {
  Game_Scene* s = playScene();
  if (!s || !s->buttonLayer) return false;
  auto* notice = dynamic_cast<NoEnoughNoticeLayer*>(s->buttonLayer->getChildByTag(Bullet_Layer::kTagNotice));
  if (!notice) return false;
  notice->keyBackClicked();
  return true;
}

// A claimable relief button is tapped, the way a broke player reaches for it.
bool tapRelief() {
  Game_Scene* s = playScene();
  if (!s || !s->frameLayer || !s->frameLayer->lowgold) return false;
  engine::MenuItem* b = s->frameLayer->lowgold;
  for (engine::Node* n = b; n; n = n->getParent())
    if (!n->isVisible()) return false;
  if (!b->isEnabled()) return false;
  tap(b->getParent()->convertToWorldSpace(b->getPosition()));
  return true;
}

void maybeBuySkill(const Policy& policy, int frame) {
  if (!policy.buySkills || frame % (25 * 45) != 0) return;  // a look at the skills every 45 s
  Game_Scene* s = playScene();
  if (!s || !s->buttonLayer || GameStatus::getInstance()->getIsBaozou()) return;
  User* u = User::sharedUser();
  if (u->getPearl() < policy.skillPearlFloor) return;
  SkillButton* b = (frame / (25 * 45)) % 2 ? s->buttonLayer->baozouButton : s->buttonLayer->lockScreenButton;
  if (b) b->skillClickCallBack();
}

// The next locked scene (ids in order; only the next one is ever bought), or -1.
int nextLockedScene() {
  User* u = User::sharedUser();
  const long long now = engine::Clock::current().unixSeconds();
  for (const auto& kv : u->sceneMap)
    if (u->isSceneLocked(kv.first, now)) return kv.first;
  return -1;
}

// Whether a keen player would touch the next scene's card: the pearls and the cannon are there.
bool nextSceneAffordable() {
  const int id = nextLockedScene();
  if (id < 0) return false;
  const LockSceneInfo* row = Lock_Reader::getInstance()->getSceneInfo(id);
  User* u = User::sharedUser();
  return row && row->pearl <= u->getPearl() && row->minBeishu <= u->getMaxCannonLevel();
}

// The lowest locked rung when its level and pearls are there, else -1.
int affordableRung() {
  User* u = User::sharedUser();
  for (const auto& kv : u->cannonMap) {
    if (kv.second != 0) continue;
    const LockCannonInfo* row = Lock_Reader::getInstance()->getCannonInfo(kv.first);
    if (!row || row->pearl > u->getPearl() || row->needLevel > u->getLevel()) return -1;
    return kv.first;
  }
  return -1;
}

void noteRung(SessionResult& r, int rung, double minute) {
  ++r.rungsBought;
  const LockCannonInfo* row = Lock_Reader::getInstance()->getCannonInfo(rung);
  r.moments.push_back(Moment{'C', row ? row->beishu : 0, minute});
}

// On the scene selection the player spends pearls as the unlock panels allow: the next scene
// when it is affordable, else the next cannon rung, as often as the pearls last. The panels'
// own touch handlers decide and pay.
void buyUnlocks(Run& run, SessionResult& r, double minute) {
  User* u = User::sharedUser();
  for (int tries = 0; tries < 40; ++tries) {
    // The running scene is asked again after every frame: a fade may have replaced it.
    engine::Scene* stage = engine::Director::getInstance()->getRunningScene();
    if (!stage) return;
    bool bought = false;
    const long long now = engine::Clock::current().unixSeconds();
    if (nextSceneAffordable()) {
      const int id = nextLockedScene();
      if (SceneUnlockLayer* panel = SceneUnlockLayer::create()) {
        stage->addChild(panel, 100);
        panel->sceneTouched(id);
        panel->removeFromParent();
        bought = !u->isSceneLocked(id, now);
        if (bought) {
          ++r.scenesBought;
          r.moments.push_back(Moment{'S', id + 1, minute});
        }
      }
    }
    if (!bought) {
      const int rung = affordableRung();
      if (rung >= 0) {
        if (CannonUnlockLayer* panel = CannonUnlockLayer::create()) {
          stage->addChild(panel, 100);
          panel->cannonTouched(rung);
          panel->removeFromParent();
          bought = u->cannonMap[rung] != 0;
          if (bought) noteRung(r, rung, minute);
        }
      }
    }
    if (!bought) break;
    run.frames(1);  // the panels' notices and animations
  }
}

// In play the next rung is bought where a player buys it: the locked cannon's unlock button
// opens the panel on the skill row, the card is touched, the panel is closed.
bool buyRungInPlay(Run& run, SessionResult& r, double minute) {
  Game_Scene* s = playScene();
  const int rung = affordableRung();
  if (!s || !s->roleLayer || !s->buttonLayer || rung < 0) return false;
  s->roleLayer->unlockButtonPressed();
  auto* panel = dynamic_cast<CannonUnlockLayer*>(s->buttonLayer->getChildByTag(Role_Layer::kTagUnlockPanel));
  if (!panel) return false;
  panel->cannonTouched(rung);
  const bool bought = User::sharedUser()->cannonMap[rung] != 0;
  if (bought) noteRung(r, rung, minute);
  panel->keyBackClicked();
  run.frames(1);
  return bought;
}

DailyRewardLayer* findDailyReward() {
  engine::Node* select = SceneManager::getInstance()->getSceneSelectLayer();
  if (!select) return nullptr;
  for (engine::Node* child : select->getChildren())
    if (auto* panel = dynamic_cast<DailyRewardLayer*>(child)) return panel;
  return nullptr;
}

// The scene selection asks the server for the login day; when it offers the day's reward the
// player taps the day's button and waits for the answer.
void claimDailyReward(Run& run, SessionResult& r) {
  SceneManager::getInstance()->setCurrentSceneType(kSceneSelect);
  DailyRewardLayer* panel = nullptr;
  for (int i = 0; i < 100 && !(panel = findDailyReward()); ++i) run.frames(1);
  if (std::getenv("ECONOMYSIM_TRACE"))
    std::fprintf(stderr, "trace daily panel %p select %p type %d\n", (void*)panel,
                 (void*)SceneManager::getInstance()->getSceneSelectLayer(), int(SceneManager::getInstance()->getCurrentSceneType()));
  if (!panel) return;
  const int day = panel->currentDay();
  if (day < 1 || day > int(panel->dayButtons().size())) return;
  engine::MenuItemImage* button = panel->dayButtons()[size_t(day - 1)];
  if (!button->isEnabled()) return;
  const long long gold = User::sharedUser()->getGold();
  run.frames(2);  // the panel's opening
  tap(button->getParent()->convertToWorldSpace(button->getPosition()));
  for (int i = 0; i < 100 && User::sharedUser()->getGold() == gold; ++i) run.frames(1);
  if (User::sharedUser()->getGold() > gold) r.dailyGold = User::sharedUser()->getGold() - gold;
}

bool runUntil(Run& run, int limit, const std::function<bool()>& done) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    run.frames(1);
  }
  return done();
}

}  // namespace

namespace {

// The game's own server in this process, over the player's own database, on its clock: relief
// gold, the login count and the daily reward answer as they would on line.
struct EmbeddedServer {
  seaserver::Config config;
  std::unique_ptr<seaserver::Database> db;
  std::unique_ptr<seaserver::ApiServer> api;
  std::thread thread;
  ~EmbeddedServer() {
    if (api) api->stop();
    if (thread.joinable()) thread.join();
  }
  bool start(const std::string& dir, std::function<int64_t()> clock, std::string* url) {
    config.listen = "127.0.0.1";
    config.port = 0;
    config.dataDir = dir;
    config.threads = 1;
    config.quiet = true;
    config.dayOffsetSet = true;  // days in UTC, as the simulated clock counts them
    config.ratePerSecond = 1e6;  // the simulated player runs many times faster than a person
    config.rateBurst = 1000000;
    db = seaserver::openSqlite(dir + "seabrisk.db", 1);
    if (!db) return false;
    try {
      db->migrate();
    } catch (const std::exception&) {
      return false;
    }
    api.reset(new seaserver::ApiServer(config, *db, std::move(clock)));
    std::string err;
    if (!api->bind(&err)) return false;
    thread = std::thread([this] { api->serve(); });
    *url = "http://127.0.0.1:" + std::to_string(api->port()) + "/";
    return true;
  }
};

std::atomic<int64_t> g_serverNow{0};

// Each frame waits for the answers of requests in flight, so an answer always lands on the
// frame after its request, however fast the machine runs: the play is the same on every run.
void settleRequests() {
  engine::HttpClient* http = engine::HttpClient::peekInstance();
  if (!http) return;
  for (int i = 0; i < 20000 && http->unansweredCount() > 0; ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// What the player sees as a reward in play, looked at after every frame: a mission paid, the
// relief notice appearing, a big catch (the frame's gold, net of its shots, rising by at least
// kBigCatchShots shots at the cannon's multiplier, when nothing else paid in that frame).
struct Watch {
  std::map<int, int> paid;  // mission type -> paid
  bool reliefShown = false;
  void start() {
    reliefShown = false;
    paid.clear();
    for (const auto& kv : User::sharedUser()->getMisssionMap()) paid[kv.first] = kv.second.hasGetGold;
  }
  void look(SessionResult& r, double minute, long long goldBefore, int multiplier, bool levelledUp) {
    bool other = levelledUp;
    for (const auto& kv : User::sharedUser()->getMisssionMap()) {
      int& before = paid[kv.first];
      if (kv.second.hasGetGold && !before) {
        r.moments.push_back(Moment{'M', kv.first, minute});
        other = true;
      }
      before = kv.second.hasGetGold;
    }
    Game_Scene* s = playScene();
    if (s && s->frameLayer) {
      const bool shown = s->frameLayer->getChildByTag(Frame_Layer::kTagReliefNotice) != nullptr;
      if (shown && !reliefShown) {
        r.moments.push_back(Moment{'R', 0, minute});
        other = true;
      }
      reliefShown = shown;
    }
    const long long gain = User::sharedUser()->getGold() - goldBefore;
    if (!other && multiplier > 0 && gain >= static_cast<long long>(kBigCatchShots) * multiplier)
      r.moments.push_back(Moment{'B', static_cast<int>(std::min<long long>(gain / multiplier, 1000000)), minute});
  }
};

}  // namespace

SessionResult playSession(const SessionSetup& setup) {
  SessionResult r;
  static Run run;
  run.clock.setUnixSeconds(setup.unixStart);
  run.onFrame = [] {
    g_serverNow = engine::Clock::current().unixSeconds();
    settleRequests();
  };
  static EmbeddedServer server;
  if (setup.policy.withServer) {
    std::string url;
    g_serverNow = setup.unixStart;
    if (!server.start(setup.dataDir, [] { return g_serverNow.load(); }, &url)) {
      r.error = "the embedded server did not start";
      return r;
    }
    Settings::getInstance()->applyCommandLine(std::vector<std::string>{"--server-url", url});
  }
  engine::Director* director = engine::Director::getInstance();
  director->setClock(&run.clock);
  engine::Clock::setCurrent(&run.clock);
  auto* fu = engine::FileUtils::getInstance();
  fu->setResourceRoot(setup.resourceRoot);
  fu->createDirectory(setup.dataDir);
  fu->setWritablePath(setup.dataDir);
  engine::Random::seed(setup.seed);
  if (setup.renderer) {
    director->setRenderer(setup.renderer);
    engine::installDrawingHooks();
  }
  static std::unique_ptr<DesktopHostBridge> bridge;
  bridge.reset(new DesktopHostBridge(fu->getWritablePath(), "economysim"));
  bridge->urlOpener = [](const std::string&) { return false; };
  bridge->log = [](const std::string&) {};
  HostBridge::setCurrent(bridge.get());

  // The record is saved once, when the session ends. The game's save every 3 s of play guards
  // against a crash, moves no gold and draws nothing from the game's random source (a test
  // plays with and without it), and at thousands of frames a second it was an eighth of a
  // session's time.
  static UserHooks userHooks = User::defaultHooks();
  if (!setup.policy.periodicSave) userHooks.periodicSave = [](User*, bool) {};
  User::setHooks(&userHooks);
  GameApp::nativeInit(800, 480);
  director->startAnimation();
  // The first loading reads the tables and the record; then the player picks a sea.
  if (!runUntil(run, 2000, [] { return SceneManager::getInstance()->getCurrentSceneType() != kFirstLoading; })) {
    r.error = "the first loading did not finish";
    return r;
  }
  if (setup.policy.withServer) claimDailyReward(run, r);
  if (setup.policy.buyUnlocks) buyUnlocks(run, r, 0);
  int scene = 0;
  auto startPlay = [&] {
    scene = setup.scene > 0 ? setup.scene : chooseScene(setup.policy);
    Game_Config::getGameConfig()->sceneId = scene;
    SceneManager::getInstance()->setCurrentSceneType(kPlayLoading);
    if (runUntil(run, 4000, [] { return playScene() && SceneManager::getInstance()->getCurrentSceneType() == kPlay; }))
      return true;
    r.error = "the play of scene " + std::to_string(scene) + " did not start";
    return false;
  };
  if (!startPlay()) return r;
  r.playedScene = scene;
  Game_Scene* s = playScene();
  User* u = User::sharedUser();
  int sceneMin = sceneMinMultiplier(scene);
  engine::Vec2 cannon = s->roleLayer ? s->roleLayer->get_bow_world_position() : engine::Vec2(400, 0);
  const int total = static_cast<int>(setup.minutes * 60 / kFrame + 0.5);
  const int review = std::max(1, static_cast<int>(setup.policy.reviewSeconds / kFrame + 0.5));
  int shots0 = u->getFireCount();
  long long shotsBefore = 0;  // of the plays left for the scene selection
  std::mt19937 dice(setup.seed ^ 0x9e3779b9u);
  int level = u->getLevel();
  Watch watch;
  watch.start();
  const bool trace = std::getenv("ECONOMYSIM_TRACE") != nullptr;
  for (int f = 0; f < total; ++f) {
    const double minute = f * kFrame / 60.0;
    if (setup.policy.buyDuringPlay && f > 0 && f % review == 0) {
      // A new sea is worth leaving this one for, and so is a sea whose lowest multiplier the
      // gold no longer pays when a shallower one would take it; a session given its scene stays.
      const bool broke = u->getGold() < kBrokeShots * sceneMin && sceneMinMultiplier(chooseScene(setup.policy)) < sceneMin;
      const bool buy = setup.policy.buyUnlocks && nextSceneAffordable();
      if (setup.scene <= 0 && (buy || broke)) {
        if (broke) ++r.scenesLeftBroke;
        SceneManager::getInstance()->setCurrentSceneType(kSceneSelect);
        if (!runUntil(run, 2000, [] { return SceneManager::getInstance()->getSceneSelectLayer() != nullptr &&
                                              SceneManager::getInstance()->getCurrentSceneType() == kSceneSelect; })) {
          r.error = "the scene selection did not open";
          return r;
        }
        shotsBefore += u->getFireCount() - shots0;
        buyUnlocks(run, r, minute);
        if (!startPlay()) return r;
        shots0 = u->getFireCount();
        r.playedScene = scene;
        s = playScene();
        sceneMin = sceneMinMultiplier(scene);
        cannon = s->roleLayer ? s->roleLayer->get_bow_world_position() : engine::Vec2(400, 0);
        watch.start();
      } else if (setup.policy.buyUnlocks) {
        while (buyRungInPlay(run, r, minute)) {
        }
      }
    }
    if (f % setup.policy.framesPerTap == 0 && s->roleLayer) {
      const int m = chooseMultiplier(setup.policy, sceneMin);
      if (m != s->roleLayer->getCurrentMultiplier() && !GameStatus::getInstance()->getIsBaozou()) {
        s->roleLayer->set_cannon(static_cast<uint16_t>(m));
        s->roleLayer->update_view();
      }
      if (!setup.renderer) stillShadows();
      engine::Vec2 target;
      if (closeGoldNotice()) ++r.noticesClosed;
      else if (tapRelief()) ++r.reliefTaps;
      else if (chooseTarget(setup.policy.aim, cannon, dice, &target)) tap(target);
    }
    maybeBuySkill(setup.policy, f + 1);
    if (trace && f % 250 == 0)
      std::fprintf(stderr, "trace f=%d nodes=%lld fish=%zu shots=%d gold=%lld m=%d type=%d baozou=%d relief=%d/%d\n", f,
                   engine::Node::liveCount(), s->fishLayer ? s->fishLayer->liveFish.size() : size_t(0),
                   u->getFireCount() - shots0, u->getGold(), s->roleLayer->getCurrentMultiplier(),
                   int(SceneManager::getInstance()->getCurrentSceneType()), int(GameStatus::getInstance()->getIsBaozou()),
                   s->frameLayer && s->frameLayer->lowgold ? int(s->frameLayer->lowgold->isVisible()) : -1,
                   s->frameLayer && s->frameLayer->lowgold ? int(s->frameLayer->lowgold->isEnabled()) : -1);
    const long long goldBefore = u->getGold();
    const int shotMultiplier = s->roleLayer ? s->roleLayer->getCurrentMultiplier() : sceneMin;
    run.frames(1);
    const double after = (f + 1) * kFrame / 60.0;
    if (u->getGold() < kBrokeShots * sceneMin) ++r.framesBroke;
    const bool levelledUp = level < u->getLevel();
    while (level < u->getLevel()) {
      r.levelUps.emplace_back(++level, after);
      r.moments.push_back(Moment{'L', level, after});
    }
    watch.look(r, after, goldBefore, shotMultiplier, levelledUp);
    if (SceneManager::getInstance()->getCurrentSceneType() != kPlay) {  // left the sea
      r.error = "left the play at frame " + std::to_string(f) + " for screen " +
                std::to_string(int(SceneManager::getInstance()->getCurrentSceneType()));
      if (trace) std::fprintf(stderr, "trace %s\n", r.error.c_str());
      break;
    }
  }
  r.frames = total;
  u->saveFileToDisk();
  r.gold = u->getGold();
  r.pearls = u->getPearl();
  r.exp = u->getExp();
  r.level = u->getLevel();
  r.topMultiplier = u->getMaxCannonLevel();
  const long long now = engine::Clock::current().unixSeconds();
  for (int id : u->getUnlockSceneIds())
    if (!u->isSceneLocked(id, now)) ++r.scenesOpen;
  r.shots = shotsBefore + u->getFireCount() - shots0;
  r.brokeAtEnd = u->getGold() < kBrokeShots * sceneMin;
  r.ok = true;
  return r;
}

std::string encode(const SessionResult& r) {
  std::ostringstream o;
  o << (r.ok ? 1 : 0) << ' ' << r.gold << ' ' << r.pearls << ' ' << r.exp << ' ' << r.level << ' '
    << r.topMultiplier << ' ' << r.scenesOpen << ' ' << r.playedScene << ' ' << r.shots << ' ' << r.framesBroke
    << ' ' << (r.brokeAtEnd ? 1 : 0) << ' ' << r.frames << ' ' << r.scenesBought << ' ' << r.rungsBought << ' '
    << r.reliefTaps << ' ' << r.noticesClosed << ' ' << r.scenesLeftBroke << ' ' << r.dailyGold << ' '
    << r.levelUps.size();
  for (const auto& l : r.levelUps) o << ' ' << l.first << ' ' << l.second;
  o << ' ' << r.moments.size();
  for (const auto& m : r.moments) o << ' ' << m.kind << ' ' << m.what << ' ' << m.minute;
  o << " |" << r.error;
  return o.str();
}

bool decode(const std::string& line, SessionResult* r) {
  std::istringstream in(line);
  int ok = 0, broke = 0;
  size_t ups = 0;
  if (!(in >> ok >> r->gold >> r->pearls >> r->exp >> r->level >> r->topMultiplier >> r->scenesOpen >>
        r->playedScene >> r->shots >> r->framesBroke >> broke >> r->frames >> r->scenesBought >> r->rungsBought >> r->reliefTaps >> r->noticesClosed >> r->scenesLeftBroke >> r->dailyGold >> ups))
    return false;
  if (ups > 1000) return false;
  r->ok = ok == 1;
  r->brokeAtEnd = broke == 1;
  r->levelUps.clear();
  for (size_t i = 0; i < ups; ++i) {
    std::pair<int, double> l;
    if (!(in >> l.first >> l.second)) return false;
    r->levelUps.push_back(l);
  }
  size_t moments = 0;
  if (!(in >> moments) || moments > kMaxMoments) return false;
  r->moments.clear();
  for (size_t i = 0; i < moments; ++i) {
    Moment m;
    if (!(in >> m.kind >> m.what >> m.minute) || !std::strchr("LMBRSC", m.kind)) return false;
    r->moments.push_back(m);
  }
  std::string rest;
  std::getline(in, rest);
  size_t bar = rest.find('|');
  r->error = bar == std::string::npos ? "" : rest.substr(bar + 1);
  return true;
}

}  // namespace economysim
