#include "online/ClientVersionManager.h"

#include <cstdlib>

#include "engine/json/Json.h"
#include "engine/network/HttpClient.h"
#include "online/OnlineDevice.h"
#include "online/WebRequestHelper.h"

ClientVersionManager* ClientVersionManager::getInstance() {
  static ClientVersionManager* m = new ClientVersionManager();
  return m;
}

void ClientVersionManager::requestClientVersion() {
  std::string url = WebRequestHelper::versionCheckUrl(OnlineDevice::get()->versionName(), kChannel);
  WebRequestHelper::createRequeatAndSend(url, nullptr, kTag, this,
                                         [this](engine::HttpClient* c, engine::HttpResponse* r) {
                                           requestFinished(c, r);
                                         });
}

void ClientVersionManager::requestFinished(engine::HttpClient*, engine::HttpResponse* response) {
  if (!response || !response->isSucceed()) return;
  engine::Value root;
  // An answer that is not a JSON object (a proxy's error page, a cut body) is no answer;
  // it must not offer an update with no notice and nowhere to download it from.
  if (!engine::json::parse(*response->getResponseData(), root) || !engine::json::isObject(root)) return;
  const engine::Value& status = engine::valueAt(root.asValueMap(), "status");
  const engine::Value::Type type = status.getType();
  const bool numeric = type == engine::Value::Type::INTEGER || type == engine::Value::Type::DOUBLE;
  bool noUpdate = (numeric && status.asDouble() == 2.0) || (type == engine::Value::Type::STRING && status.asString() == "2");
  if (noUpdate) {
    setNeedUpdate(false);
    return;
  }
  setNeedUpdate(true);
  setNeedForcedUpdating(engine::json::getInt(root, "NeedForcedUpdating", 0) != 0);
  setNoticeString(engine::json::getString(root, "NoticeString"));
  setDownloadUrl(engine::json::getString(root, "DownloadUrl"));
}
