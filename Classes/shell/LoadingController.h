// The work of the two loading screens, cut into one small unit every second frame so that the
// bar moves: the first loading (tables, menu sheets, the player record, the version check) and
// the play loading (play sheets, paths, the scene's fish table, downloads into "AllFishes").
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/TextureManager.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

// One fish kind's resources as the play loading checks them.
struct FishResourceNames {
  std::string plistName;  // sheet file; its base up to the first "." names the sheet and picture
  std::string animName;   // animation file base ("" when none)
};

// The parts of the game a loading calls on, in one object a test installs (setHooks); the
// defaults are the real parts.
struct LoadingHooks {
  std::function<bool()> isPlayLoading;   // the screen switcher is showing the play loading
  std::function<void()> requestVersion;  // the version check
  std::function<void()> readTables;      // lock, scene, skill/level/reward and death-sound tables
  std::function<void()> makeUser;        // the player record (reads the save file)
  std::function<void(const std::string& sheet, GameType type)> addSheet;
  std::function<void(GameType type)> dropSheets;
  std::function<bool()> readPaths;        // the swimming paths; true when read
  std::function<void()> readSceneTables;  // the chosen scene's fish table and minimum multiplier
  std::function<std::vector<FishResourceNames>()> sceneFishResources;
  std::function<std::vector<int>()> sceneBackgrounds;  // counted from 0
  std::function<bool(const std::string& name)> isFileInDisk;
  std::function<bool()> isOnline;
  std::function<std::string()> resourceBaseUrl;
  // Sends a GET of url whose completion must reach requestFinish.
  std::function<void(const std::string& url, const std::string& tag)> startDownload;
  std::function<bool()> makeDownloadFolder;  // "AllFishes" in the writable directory
  // Writes a downloaded file (atomically) to the writable directory's "AllFishes/".
  std::function<bool(const std::string& name, const std::vector<char>& body)> writeDownload;
};

class LoadingController {
 public:
  static LoadingController* getInstance();
  // The installed hooks, else the game's parts.
  static const LoadingHooks& hooks();
  static LoadingHooks defaultHooks();
  // Not owned; null puts the game's parts back.
  static void setHooks(const LoadingHooks* hooks);

  // One frame's work; true when the loading is complete.
  bool loadingPicResource();
  float getLoadingProcess() const { return percentage_; }
  void clearLoadPercent();
  void checkDownloadFishes();
  void loadDefaultToLoginResource();
  void loadMapToGameResource();
  void cleanUnusedPictureMemory();
  bool checkAlreadyInProcess(const std::string& name) const;
  void requestFinish(engine::HttpClient* client, engine::HttpResponse* response);
  // The same with the parts of a response, for a completion that has no response object.
  void downloadFinished(const std::string& tag, bool succeeded, const std::vector<char>* body);

  // A name that may be written into "AllFishes/": a plain file name, no folder parts.
  static bool isSafeFileName(const std::string& name);
  static std::string escapeForUrl(const std::string& name);

  int getStep() const { return step_; }
  float getStepSize() const { return stepSize_; }
  bool isPathsLoaded() const { return pathsLoaded_; }
  bool isDownloadListMade() const { return downloadListMade_; }
  bool hasNetError() const { return netError_; }
  const std::vector<std::string>& pendingDownloads() const { return pending_; }
  const std::vector<std::string>& downloadsInFlight() const { return inFlight_; }
  const std::vector<std::string>& failedDownloads() const { return failed_; }

  // Forgets the process-wide facts too (paths read, failures, net error); tests start afresh.
  void resetForTests();

 private:
  LoadingController() = default;
  void queue(const std::string& name);
  void startNextDownload();

  float percentage_ = 0;
  int step_ = 0;
  int completionCount_ = 0;
  float stepSize_ = 0;
  bool pathsLoaded_ = false;
  bool downloadListMade_ = false;
  std::vector<std::string> pending_;
  std::vector<std::string> inFlight_;
  std::vector<std::string> failed_;
  bool netError_ = false;
};
