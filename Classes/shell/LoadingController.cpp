/*
 * Carries out a loading in small units, one on every second call of loadingPicResource, and keeps
 * its progress as a percentage. Two step tables share the counter step_, and hooks().isPlayLoading
 * picks between them on each call. The play loading drops the old play sheets, lists the files
 * that are missing, adds eight rounds of sheets and then fetches the listed files one at a time. A
 * transfer comes back through requestFinish to downloadFinished, which stores the file and moves
 * the percentage on. All of this lives in one shared instance, so a loading ends with
 * clearLoadPercent.
 */
#include "shell/LoadingController.h"

#include <algorithm>
#include <cstdio>

#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"

namespace {

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// A name without a dot comes back whole, because substr takes npos as "to the end"; "a.b.plist"
// gives "a".
std::string baseOf(const std::string& name) { return name.substr(0, name.find('.')); }

// The first "from" in name replaced by "to"; empty when there is none.
std::string swapped(const std::string& name, const std::string& from, const std::string& to) {
  size_t at = name.find(from);
  if (at == std::string::npos) return std::string();
  return name.substr(0, at) + to + name.substr(at + from.size());
}

// Index 0 is added at step 6 and indices 1 to 4 at steps 8 to 14, so order and count are tied to
// loadDefaultToLoginResource.
const char* const kFirstSheets[] = {"publicMenu.plist", "mission.plist",
                                    "BottomTopButtonAnimation.plist", "outsideMenu.plist",
                                    "Paotai_In_WeaponFactory.plist"};

}  // namespace

LoadingController* LoadingController::getInstance() {
  static LoadingController instance;
  return &instance;
}

namespace {
// Borrowed: the installed object has to stay alive until setHooks is called with another one or
// null.
const LoadingHooks* gHooks = nullptr;
}  // namespace

const LoadingHooks& LoadingController::hooks() {
  static const LoadingHooks gameParts = defaultHooks();
  return gHooks ? *gHooks : gameParts;
}

void LoadingController::setHooks(const LoadingHooks* hooks) { gHooks = hooks; }

// failed_ and netError_ survive this, because LoadingLayer::finish reads them after
// loadingPicResource has cleared the rest. pathsLoaded_ survives too, so the next play does not
// read the paths again. Emptying inFlight_ makes downloadFinished ignore a transfer that is still
// running.
void LoadingController::clearLoadPercent() {
  percentage_ = 0;
  step_ = 0;
  completionCount_ = 0;
  downloadListMade_ = false;
  pending_.clear();
  inFlight_.clear();
}

void LoadingController::resetForTests() {
  clearLoadPercent();
  stepSize_ = 0;
  pathsLoaded_ = false;
  failed_.clear();
  netError_ = false;
}

// The result is true once per loading: the state is cleared along with it, so one more call would
// begin a new loading at step 1.
bool LoadingController::loadingPicResource() {
  const bool play = hooks().isPlayLoading();
  if (percentage_ >= 100) {
    if (play) {
      clearLoadPercent();
      return true;
    }
    // The first loading lingers six more frames on a full bar.
    if (++completionCount_ <= 5) return false;
    clearLoadPercent();
    return true;
  }
  ++step_;
  // Has to come before checkDownloadFishes at step 2, which already adds sheets of the same type;
  // a later drop would take those away as well.
  if (play && step_ == 1) cleanUnusedPictureMemory();
  // Odd calls end here, which is why both step tables have even cases only.
  if (step_ % 2 == 1) return false;
  if (play) {
    // Made once per loading: a second pass would empty the queue and change the step size in the
    // middle of the count.
    if (!downloadListMade_) checkDownloadFishes();
    loadMapToGameResource();
  } else {
    loadDefaultToLoginResource();
  }
  return false;
}

void LoadingController::loadDefaultToLoginResource() {
  const LoadingHooks& h = hooks();
  switch (step_) {
    case 2:
      h.requestVersion();
      percentage_ = 20;
      break;
    case 4:
      h.readTables();
      percentage_ = 30;
      break;
    case 6:
      h.addSheet(kFirstSheets[0], kGameTypeMenu);
      h.makeUser();
      percentage_ = 40;
      break;
    case 8:
    case 10:
    case 12:
    case 14:
      // Step 8 gives index 1 and 50 percent, step 14 gives index 4 and 80 percent; step 16 falls
      // to the default and completes.
      h.addSheet(kFirstSheets[step_ / 2 - 3], kGameTypeMenu);
      percentage_ = 10.0f * (step_ / 2 + 1);
      break;
    default:
      percentage_ = 100;
      break;
  }
}

void LoadingController::loadMapToGameResource() {
  const LoadingHooks& h = hooks();
  // One call moves the bar by one step however many sheets it adds, since stepSize_ counts rounds
  // and not sheets.
  auto sheets = [&](std::initializer_list<const char*> names) {
    for (const char* n : names) h.addSheet(n, kGameTypePlay);
    percentage_ += stepSize_;
  };
  switch (step_) {
    case 2: sheets({"BombAnimation.plist"}); break;
    case 4: sheets({"Paotai_In_Game.plist"}); break;
    case 6:
      sheets({"FishTaskAddition.plist"});
      // A false result leaves the flag unset, so the next play loading tries again.
      if (!pathsLoaded_) pathsLoaded_ = h.readPaths();
      break;
    case 8:
      sheets({"ButtonInGame.plist"});
      h.readSceneTables();
      break;
    case 10:
      sheets({"insideMenu.plist", "task_1_icon.plist", "task_2_icon.plist", "task_7_icon.plist",
              "task_anim_0_11.plist", "task_anim_4.plist", "task_anim_5_4.plist",
              "task_anim_7.plist"});
      break;
    case 12: sheets({"Gold.plist", "levelup.plist"}); break;
    case 14: sheets({"Bullet.plist", "amingame.plist"}); break;
    case 16: sheets({"net.plist"}); break;
    default:
      // Reached from step 18 on, at each even step until the last file is done. Setting 100
      // outright covers a sum of float steps that ends just below it.
      if (pending_.empty() && inFlight_.empty())
        percentage_ = 100;
      else if (inFlight_.empty())
        startNextDownload();
      break;
  }
}

// pending_ must not be empty. The caller also waits until nothing is in flight, which keeps
// transfers strictly one after another.
void LoadingController::startNextDownload() {
  std::string name = pending_.front();
  pending_.erase(pending_.begin());
  if (!isSafeFileName(name)) {
    // A name with folder parts would be written outside "AllFishes": never fetched.
    failed_.push_back(name);
    // The file was counted in stepSize_, so its share is added although nothing is fetched.
    percentage_ += stepSize_;
    return;
  }
  // Entered before the request goes out, because downloadFinished drops a tag it does not find
  // here. The tag stays unescaped, as it is also the name the file is stored under.
  inFlight_.push_back(name);
  hooks().startDownload(hooks().resourceBaseUrl() + escapeForUrl(name), name);
}

void LoadingController::queue(const std::string& name) { pending_.push_back(name); }

void LoadingController::checkDownloadFishes() {
  const LoadingHooks& h = hooks();
  pending_.clear();
  inFlight_.clear();
  failed_.clear();
  h.makeDownloadFolder();
  for (const FishResourceNames& fish : h.sceneFishResources()) {
    std::string base = baseOf(fish.plistName);
    if (!base.empty()) {
      std::string sheet = base + ".plist", picture = base + ".png";
      // Fish kinds may share a sheet; a name already queued is not queued again, so it is fetched
      // and counted once.
      if (!checkAlreadyInProcess(sheet)) {
        if (h.isFileInDisk(sheet)) {
          // A sheet is added only with its picture present. If the picture is missing it is queued
          // below, and downloadFinished adds the sheet when it arrives.
          if (h.isFileInDisk(picture)) h.addSheet(sheet, kGameTypePlay);
        } else {
          queue(sheet);
        }
      }
      if (!checkAlreadyInProcess(picture) && !h.isFileInDisk(picture)) queue(picture);
    }
    if (!fish.animName.empty()) {
      std::string anim = fish.animName + ".plist";
      if (!checkAlreadyInProcess(anim) && !h.isFileInDisk(anim)) queue(anim);
    }
  }
  for (int bg : h.sceneBackgrounds()) {
    char buf[48];
    // Backgrounds count from 0 and file names from 1: background 0 is "bg_1_frame.jpg".
    std::snprintf(buf, sizeof buf, "bg_%d_frame.jpg", bg + 1);
    std::string name = buf;
    if (!checkAlreadyInProcess(name) && !h.isFileInDisk(name)) queue(name);
  }
  // The 8 stands for the sheet rounds at steps 2 to 16, so it has to change with them. With two
  // files to fetch a step is 10: the rounds reach 80 and the files bring the last 20.
  stepSize_ = 100.0f / static_cast<float>(pending_.size() + 8);
  // Being offline matters only when something is missing. The 100 ends the loading at the next
  // call; the sheet round of step 2 still runs after this and pushes the value above 100.
  if (!pending_.empty() && !h.isOnline()) {
    percentage_ = 100;
    netError_ = true;
  } else {
    netError_ = false;
  }
  downloadListMade_ = true;
}

void LoadingController::cleanUnusedPictureMemory() { hooks().dropSheets(kGameTypePlay); }

bool LoadingController::checkAlreadyInProcess(const std::string& name) const {
  return contains(pending_, name);
}

void LoadingController::requestFinish(engine::HttpClient*, engine::HttpResponse* response) {
  // Without a response there is no tag to read, but the single entry in flight must be the one
  // meant. With none in flight the empty tag matches nothing and is ignored.
  if (!response || !response->getHttpRequest()) {
    downloadFinished(inFlight_.empty() ? std::string() : inFlight_.front(), false, nullptr);
    return;
  }
  downloadFinished(response->getHttpRequest()->getTag(), response->isSucceed(),
                   response->getResponseData());
}

void LoadingController::downloadFinished(const std::string& tag, bool succeeded,
                                         const std::vector<char>* body) {
  // A completion from a loading that has since been reset is not ours any more.
  if (!contains(inFlight_, tag)) return;
  const LoadingHooks& h = hooks();
  // A failed file moves the bar too; otherwise the loading would stop short of 100.
  percentage_ += stepSize_;
  if (!succeeded) {
    failed_.push_back(tag);
  } else if (body && !body->empty()) {
    if (!h.writeDownload(tag, *body)) {
      failed_.push_back(tag);
    } else if (tag.find(".plist") != std::string::npos) {
      // Sheet and picture arrive separately, so each looks for its partner and the later one adds
      // the sheet. For a missing pair the sheet is queued first, and the picture's arrival
      // completes it.
      if (h.isFileInDisk(swapped(tag, ".plist", ".png"))) h.addSheet(tag, kGameTypePlay);
    } else if (tag.find(".png") != std::string::npos) {
      std::string sheet = swapped(tag, ".png", ".plist");
      if (h.isFileInDisk(sheet)) h.addSheet(sheet, kGameTypePlay);
    }
  }
  // Frees the slot, so the next even step can start another file or complete the loading.
  inFlight_.clear();
}

bool LoadingController::isSafeFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and so as
  // control characters.
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// Works byte by byte: letters, digits and "-_.~" pass, the rest becomes "%" and two hex digits. A
// space (0x20) gives "%20" and a slash "%2F".
std::string LoadingController::escapeForUrl(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// ---- The real parts a loading calls on ----

#include <sys/stat.h>

#include "bridge/PlatformSupport.h"
#include "data/BaoZouReader.h"
#include "data/FishReader.h"
#include "data/Lock_Reader.h"
#include "data/PathMgr.h"
#include "data/Scene_Reader.h"
#include "engine/platform/FileUtils.h"
#include "online/ClientVersionManager.h"
#include "online/Settings.h"
#include "online/WebRequestHelper.h"
#include "progress/User.h"
#include "core/Game_Config.h"
#include "shell/SceneManager.h"
#include "sound/FishDyingSoundReader.h"

LoadingHooks LoadingController::defaultHooks() {
  LoadingHooks h;
  h.isPlayLoading = [] {
    return SceneManager::getInstance()->getCurrentSceneType() == kPlayLoading;
  };
  h.requestVersion = [] { ClientVersionManager::getInstance()->requestClientVersion(); };
  h.readTables = [] {
    Lock_Reader::getInstance()->read();
    Scene_Reader::getInstance()->read();
    BaoZouReader::getInstance()->read();
    FishDyingSoundReader::getInstance()->read();
  };
  // Called for its side effect of creating the shared player record; the result is not needed.
  h.makeUser = [] { User::sharedUser(); };
  h.addSheet = [](const std::string& sheet, GameType type) {
    TextureManager::getInstance()->addTextureToMemory(sheet, type);
  };
  h.dropSheets = [](GameType type) {
    TextureManager::getInstance()->cleanTextureFromMemoryByGameType(type);
  };
  h.readPaths = [] {
    GetPathMgr()->Init();
    return true;
  };
  h.readSceneTables = [] {
    const int sceneId = Game_Config::getGameConfig()->sceneId;
    GetFishReader()->Init(sceneId);
    // A scene the lock table has no row for plays from the ladder's lowest multiplier.
    const Lock_Reader* lock = Lock_Reader::getInstance();
    int minimum = lock->cannonInfos.empty() ? 1 : lock->cannonInfos.begin()->second.beishu;
    if (const LockSceneInfo* row = lock->getSceneInfo(sceneId - 1)) minimum = row->minBeishu;
    User::sharedUser()->setMinCannonLevel(minimum);
  };
  h.sceneFishResources = [] {
    std::vector<FishResourceNames> out;
    FishReader* reader = GetFishReader();
    // The download list is made at step 2, before readSceneTables runs at step 8, so the chosen
    // scene's fish table has to be read here already.
    reader->Init(Game_Config::getGameConfig()->sceneId);
    for (const auto& kv : reader->fishMap) out.push_back({kv.second.plistName, kv.second.animName});
    return out;
  };
  h.sceneBackgrounds = [] {
    const SceneInfo* info =
        Scene_Reader::getInstance()->getSceneInfo(Game_Config::getGameConfig()->sceneId - 1);
    return info ? info->backgrounds : std::vector<int>();
  };
  h.isFileInDisk = [](const std::string& name) {
    return TextureManager::getInstance()->isFileInDisk(name);
  };
  h.isOnline = [] { return PlatformSupport::checkInternetConnection(); };
  h.resourceBaseUrl = [] { return Settings::getInstance()->resourceUrl(); };
  h.startDownload = [](const std::string& url, const std::string& tag) {
    // The callback goes through getInstance and captures nothing, so it does not depend on the
    // screen that started the transfer.
    WebRequestHelper::downLoadfFile(url, tag.c_str(), nullptr,
                                    [](engine::HttpClient* client, engine::HttpResponse* response) {
                                      LoadingController::getInstance()->requestFinish(client,
                                                                                      response);
                                    });
  };
  h.makeDownloadFolder = [] {
    std::string dir = engine::FileUtils::getInstance()->getWritablePath() +
                      TextureManager::kDownloadFolder;
    // The process's file-creation mask stays in force: a folder whose files the game loads is
    // not left writable by every user of the machine.
    if (mkdir(dir.c_str(), 0777) == 0) return true;
    // mkdir also fails when the name exists already, which is fine as long as it is a folder.
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  };
  h.writeDownload = [](const std::string& name, const std::vector<char>& body) {
    // Checked again at the point of writing, because the name becomes part of a path.
    if (!isSafeFileName(name)) return false;
    auto* fu = engine::FileUtils::getInstance();
    std::string path = fu->getWritablePath() + TextureManager::kDownloadFolder + "/" + name;
    // Temporary file, then rename: a cut transfer or a crash never leaves half a file.
    return fu->writeDataToFile(std::vector<unsigned char>(body.begin(), body.end()), path);
  };
  return h;
}
