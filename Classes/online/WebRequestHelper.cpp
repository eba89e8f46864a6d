/*
 * Builds the API URLs, hands requests to the shared HTTP client and writes downloaded bodies to
 * disk. An endpoint function gathers its arguments, apiUrl escapes and joins them onto the
 * settings' server base, and the result is ready for createRequeatAndSend. Files are fetched with
 * downLoadfFile, and saveDownloadedFile takes the finished response. The class keeps no state of
 * its own, but the timeouts it sets stay on the shared client.
 */
#include "online/WebRequestHelper.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/FileUtils.h"
#include "online/OnlineDevice.h"
#include "online/Settings.h"
#include "apisign/ApiSign.h"

using engine::HttpClient;
using engine::HttpRequest;

void WebRequestHelper::createRequeatAndSend(const std::string& url, const Params* params, const char* tag,
                                            engine::Ref* target, engine::HttpCompletion completion) {
  auto* request = new HttpRequest();
  request->setRequestType(HttpRequest::Type::POST);
  request->setUrl(url);
  if (tag) request->setTag(tag);
  if (target || completion) request->setResponseCallback(target, std::move(completion));
  buildPostParams(request, params);
  HttpClient* client = HttpClient::getInstance();
  // Set again for each POST, because an earlier download leaves its own connect timeout of 5 on
  // the shared client.
  client->setTimeoutForConnect(kRequestConnectTimeout);
  client->send(request);
  // Gives up the reference that came with new, so the request must not be touched after this line.
  request->release();
}

void WebRequestHelper::downLoadfFile(const std::string& url, const char* tag, engine::Ref* target,
                                     engine::HttpCompletion completion) {
  auto* request = new HttpRequest();
  request->setRequestType(HttpRequest::Type::GET);
  request->setUrl(url);
  if (tag && *tag) request->setTag(tag);
  if (target || completion) request->setResponseCallback(target, std::move(completion));
  // 64u << 20 is 67,108,864 bytes, the cap on a download's body.
  request->setMaxResponseBytes(kMaxDownloadBytes);
  HttpClient* client = HttpClient::getInstance();
  // These stay on the shared client for the requests that follow.
  client->setTimeoutForConnect(kDownloadConnectTimeout);
  client->setTimeoutForRead(kDownloadReadTimeout);
  client->send(request);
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
