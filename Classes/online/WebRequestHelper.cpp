#include "online/WebRequestHelper.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "online/OnlineDevice.h"
#include "online/Settings.h"
#include "apisign/ApiSign.h"

using engine::HttpClient;
using engine::HttpRequest;

namespace {

// No server in the settings: the request is not sent; its completion still runs (at the
// start of the next frame, as an answer would) with a failed response, so every caller sees
// what it sees when the server cannot be reached, without a connection attempt on each start.
bool offline(HttpRequest* request) {
  if (WebRequestHelper::isServerUrl(request->getUrl())) return false;
  static bool said = false;
  if (!said) {
    said = true;
    std::fprintf(stderr, "seabrisk: no game server is set (SERVER_URL in %s, or --server-url); "
                 "the online extras are off\n", Settings::userConfigPath().c_str());
  }
  request->retain();
  engine::Director::getInstance()->postToMainThread([request] {
    auto* response = new engine::HttpResponse(request);
    response->setSucceed(false);
    response->setErrorBuffer(WebRequestHelper::kNoServerError);
    if (engine::HttpCompletion done = request->getCallback()) done(nullptr, response);
    request->setResponseCallback(nullptr, nullptr);  // lets the target go, as an answer does
    response->release();
    request->release();
  });
  return true;
}

}  // namespace

bool WebRequestHelper::isNoServerAnswer(const engine::HttpResponse* response) {
  return response && !response->isSucceed() && response->getErrorBuffer() == kNoServerError;
}

bool WebRequestHelper::isServerUrl(const std::string& url) {
  for (const char* scheme : {"http://", "https://"}) {
    const size_t n = std::strlen(scheme);
    if (url.size() > n && url.compare(0, n, scheme) == 0 && url[n] != '/') return true;
  }
  return false;
}

void WebRequestHelper::createRequeatAndSend(const std::string& url, const Params* params, const char* tag,
                                            engine::Ref* target, engine::HttpCompletion completion) {
  auto* request = new HttpRequest();
  request->setRequestType(HttpRequest::Type::POST);
  request->setUrl(url);
  if (tag) request->setTag(tag);
  if (target || completion) request->setResponseCallback(target, std::move(completion));
  buildPostParams(request, params);
  if (offline(request)) {
    request->release();
    return;
  }
  request->setTimeoutForConnect(kRequestConnectTimeout);
  HttpClient::getInstance()->send(request);
  request->release();
}

void WebRequestHelper::downLoadfFile(const std::string& url, const char* tag, engine::Ref* target,
                                     engine::HttpCompletion completion) {
  auto* request = new HttpRequest();
  request->setRequestType(HttpRequest::Type::GET);
  request->setUrl(url);
  if (tag && *tag) request->setTag(tag);
  if (target || completion) request->setResponseCallback(target, std::move(completion));
  request->setMaxResponseBytes(kMaxDownloadBytes);
  if (offline(request)) {
    request->release();
    return;
  }
  request->setTimeoutForConnect(kDownloadConnectTimeout);
  request->setTimeoutForRead(kDownloadReadTimeout);
  HttpClient::getInstance()->send(request);
  request->release();
}

std::string WebRequestHelper::sign(const std::string& text) { return apisign::sign(text); }

char* WebRequestHelper::reverseString(char* text) {
  if (!text) return nullptr;
  std::reverse(text, text + std::strlen(text));
  return text;
}

void WebRequestHelper::buildPostParams(HttpRequest* request, const Params* params) {
  if (!request || !params || params->empty()) return;
  std::string body;
  for (const auto& kv : *params) {
    // The body is empty just before the first pair, since each pair adds at least its "=". The
    // pairs a: "1 2" and b: "x" give a=1%202&b=x.
    if (!body.empty()) body += '&';
    body += escape(kv.first) + '=' + escape(kv.second);
  }
  request->setRequestData(body);
}

// Reads the bytes as unsigned: as signed char, UTF-8 bytes from 0x80 up would be negative and fail
// the test for control characters.
bool WebRequestHelper::isPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

bool WebRequestHelper::saveDownloadedFile(engine::HttpResponse* response, const std::string& dir,
                                          const std::string& name) {
  // The name and body are checked before the folder is made, so a refused download creates no
  // folder.
  if (!response || !response->isSucceed() || !isPlainFileName(name)) return false;
  const std::vector<char>& body = *response->getResponseData();
  if (body.empty()) return false;
  engine::FileUtils* fu = engine::FileUtils::getInstance();
  if (!fu->createDirectory(dir)) return false;
  std::string path = dir;
  if (path.back() != '/') path += '/';
  return fu->writeDataToFile(std::vector<unsigned char>(body.begin(), body.end()), path + name);
}

std::string WebRequestHelper::escape(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // c is unsigned, so c >> 4 stays within 0 to 15 and fits the digit table. The UTF-8 bytes C3
      // A9 become %C3%A9.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string WebRequestHelper::apiBase() { return Settings::getInstance()->serverUrl() + "api.php?"; }

namespace {
std::string deviceId() { return OnlineDevice::get()->deviceId(); }
}  // namespace

std::string WebRequestHelper::apiUrl(const std::vector<std::pair<std::string, std::string>>& args) {
  std::string url = apiBase();
  for (size_t i = 0; i < args.size(); ++i) {
    // apiBase ends in "?", so the first pair takes no "&" before it.
    if (i) url += '&';
    url += escape(args[i].first) + '=' + escape(args[i].second);
  }
  return url;
}

std::string WebRequestHelper::loginUrl() {
  return apiUrl({{"m", "main"}, {"a", "loginfuc"}, {"device_id", deviceId()}});
}

std::string WebRequestHelper::todayUrl() {
  // Read once, so the id sent is the id signed. The signature takes the raw id, and apiUrl escapes
  // it afterwards. The action name stands both in the "a" argument and in the signature, so change
  // the two together.
  std::string id = deviceId();
  return apiUrl({{"m", "main"}, {"a", "today"}, {"device_id", id}, {"sign", apisign::signRequest(id, "today")}});
}

std::string WebRequestHelper::reliefCheckUrl() {
  return apiUrl({{"m", "main"}, {"a", "is_get_subsistence"}, {"device_id", deviceId()}});
}

std::string WebRequestHelper::reliefClaimUrl() {
  // One read for both uses, and the action name given twice, as in todayUrl.
  std::string id = deviceId();
  return apiUrl({{"m", "main"},
                 {"a", "get_subsistence_allowances"},
                 {"device_id", id},
                 {"sign", apisign::signRequest(id, "get_subsistence_allowances")}});
}

std::string WebRequestHelper::versionCheckUrl(const std::string& versionName, const std::string& channel) {
  return apiUrl({{"m", "main"}, {"a", "checkversion"}, {"ClientVersion", versionName}, {"ChannelID", channel}});
}
