// Requests to the game's small server API and downloads of files, over the engine's shared
// HTTP client. Every request is fire-and-forget: the answer only adds something, and its
// completion runs on the frame thread with the target kept alive until then.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/network/HttpClient.h"

class WebRequestHelper {
 public:
  using Params = std::map<std::string, std::string>;

  // POST to the URL; all arguments of the game's requests travel in the URL (params null).
  static void createRequeatAndSend(const std::string& url, const Params* params, const char* tag,
                                   engine::Ref* target, engine::HttpCompletion completion);
  // Plain GET of a file (fish resources); the body comes back in the response.
  static void downLoadfFile(const std::string& url, const char* tag, engine::Ref* target,
                            engine::HttpCompletion completion);

  // An http or https URL with a host: a server is set. Any other URL (the settings name no
  // server: the game plays offline) is never sent; its completion gets a failed response.
  static bool isServerUrl(const std::string& url);
  // The failed answer such a request gets: no server was asked (not one that failed).
  static constexpr const char* kNoServerError = "offline: no game server is set";
  static bool isNoServerAnswer(const engine::HttpResponse* response);

  // MD5 of the reversed MD5 hex of the text, as 32 lowercase hex digits.
  static std::string sign(const std::string& text);
  // Reverses a zero-terminated text in place; returns it (null stays null).
  static char* reverseString(char* text);
  // "k=v&k2=v2" in key order, each key and value percent-encoded.
  static void buildPostParams(engine::HttpRequest* request, const Params* params);

  // Stores a successful download's body as dir/name, atomically (a temporary file renamed
  // over the target), so a cut transfer never leaves half a file. Refuses names with folder
  // parts or "..", failed responses and empty bodies; false when nothing was written.
  static bool saveDownloadedFile(engine::HttpResponse* response, const std::string& dir, const std::string& name);
  // A bare file name: not empty, no "/" or "\\", not "." or "..", no control characters.
  static bool isPlainFileName(const std::string& name);

  // Percent-encodes everything but the unreserved characters (letters, digits, "-._~").
  static std::string escape(const std::string& text);

  // The API URL for these arguments, in this order: every key and value escaped the same way,
  // so no value (a device id, a version name) can add or change an argument.
  static std::string apiUrl(const std::vector<std::pair<std::string, std::string>>& args);
  // The endpoint URLs, on the server base URL of the settings.
  static std::string loginUrl();
  static std::string todayUrl();
  static std::string reliefCheckUrl();
  static std::string reliefClaimUrl();
  static std::string versionCheckUrl(const std::string& versionName, const std::string& channel);
  static std::string apiBase();  // server base URL + "api.php?"

  static constexpr int kRequestConnectTimeout = 3;
  static constexpr int kDownloadConnectTimeout = 5;
  static constexpr int kDownloadReadTimeout = 200;
  static constexpr size_t kMaxDownloadBytes = 64u << 20;
};
