// Whether a newer version of the app exists: asked once during the first loading, kept
// for the title screen to offer.
#pragma once
#include <string>

#include "engine/base/Ref.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class ClientVersionManager : public engine::Ref {
 public:
  static ClientVersionManager* getInstance();

  virtual bool getNeedUpdate() { return needUpdate_; }
  virtual void setNeedUpdate(bool v) { needUpdate_ = v; }
  virtual bool getNeedForcedUpdating() { return forced_; }
  virtual void setNeedForcedUpdating(bool v) { forced_ = v; }
  virtual std::string getNoticeString() { return notice_; }
  virtual void setNoticeString(const std::string& v) { notice_ = v; }
  virtual std::string getDownloadUrl() { return url_; }
  virtual void setDownloadUrl(const std::string& v) { url_ = v; }

  void requestClientVersion();
  void requestFinished(engine::HttpClient* client, engine::HttpResponse* response);

  static constexpr const char* kChannel = "100";
  static constexpr const char* kTag = "requestClientVersion";

 private:
  ClientVersionManager() = default;
  std::string notice_;
  std::string url_;
  bool needUpdate_ = false;
  bool forced_ = false;
};
