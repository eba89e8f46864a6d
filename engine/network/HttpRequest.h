// One HTTP request: method, URL, tag, body, headers and the completion to run with
// its response. A request keeps its target alive until the completion has run, so a
// screen closed while its request is in flight still exists when the answer comes.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

using HttpCompletion = std::function<void(HttpClient*, HttpResponse*)>;

class HttpRequest : public Ref {
 public:
  enum class Type { GET, POST };

  HttpRequest() = default;
  ~HttpRequest() override;
  static HttpRequest* create();  // autoreleased

  void setRequestType(Type t) { type_ = t; }
  Type getRequestType() const { return type_; }
  void setUrl(const std::string& url) { url_ = url; }
  const std::string& getUrl() const { return url_; }
  void setTag(const std::string& tag) { tag_ = tag; }
  const std::string& getTag() const { return tag_; }
  void setRequestData(const char* data, size_t len) { body_.assign(data, data + len); }
  void setRequestData(const std::string& data) { body_.assign(data.begin(), data.end()); }
  const std::vector<char>& getRequestData() const { return body_; }
  void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
  const std::vector<std::string>& getHeaders() const { return headers_; }
  // Largest body accepted for this request; 0 uses the client's cap.
  void setMaxResponseBytes(size_t n) { maxResponseBytes_ = n; }
  size_t getMaxResponseBytes() const { return maxResponseBytes_; }
  // Seconds for this request alone; 0 (or less) uses the client's default.
  void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
  int getTimeoutForConnect() const { return connectTimeout_; }
  void setTimeoutForRead(int seconds) { readTimeout_ = seconds; }
  int getTimeoutForRead() const { return readTimeout_; }

  // The target (may be null) is retained here and released after the completion ran.
  void setResponseCallback(Ref* target, HttpCompletion completion);
  void setResponseCallback(HttpCompletion completion) { setResponseCallback(nullptr, std::move(completion)); }
  Ref* getTarget() const { return target_; }
  const HttpCompletion& getCallback() const { return completion_; }

 private:
  friend class HttpClient;
  void dropCallback();  // releases the target and forgets the completion
  Type type_ = Type::GET;
  std::string url_;
  std::string tag_;
  std::vector<char> body_;
  std::vector<std::string> headers_;
  size_t maxResponseBytes_ = 0;
  int connectTimeout_ = 0;
  int readTimeout_ = 0;
  Ref* target_ = nullptr;
  HttpCompletion completion_;
};

class HttpResponse : public Ref {
 public:
  explicit HttpResponse(HttpRequest* request);
  ~HttpResponse() override;

  HttpRequest* getHttpRequest() const { return request_; }
  bool isSucceed() const { return succeed_; }
  long getResponseCode() const { return code_; }
  std::vector<char>* getResponseData() { return &data_; }
  std::string getResponseDataString() const { return std::string(data_.begin(), data_.end()); }
  const std::vector<std::string>& getResponseHeaders() const { return headers_; }
  const std::string& getErrorBuffer() const { return error_; }

  void setSucceed(bool v) { succeed_ = v; }
  void setResponseCode(long c) { code_ = c; }
  void setResponseData(std::vector<char> d) { data_ = std::move(d); }
  void setResponseHeaders(std::vector<std::string> h) { headers_ = std::move(h); }
  void setErrorBuffer(const std::string& e) { error_ = e; }

 private:
  HttpRequest* request_;  // retained
  bool succeed_ = false;
  long code_ = 0;
  std::vector<char> data_;
  std::vector<std::string> headers_;
  std::string error_;
};

}  // namespace engine
