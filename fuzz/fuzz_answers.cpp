// Every server answer the game reads: the version check and the relief check and claim, each
// handed to the code that reads it in play. The first byte picks the answer.
#include "FuzzSupport.h"
#include "data/BaoZouReader.h"
#include "engine/json/Json.h"
#include "engine/network/HttpRequest.h"
#include "online/ClientVersionManager.h"
#include "shooting/Frame_Layer.h"

namespace {

engine::RefPtr<engine::HttpResponse> answer(const std::string& body) {
  engine::RefPtr<engine::HttpRequest> request(new engine::HttpRequest());
  request->release();  // the RefPtr holds it
  engine::RefPtr<engine::HttpResponse> response(new engine::HttpResponse(request.get()));
  response->release();
  response->setSucceed(true);
  response->setResponseCode(200);
  response->setResponseData(std::vector<char>(body.begin(), body.end()));
  return response;
}

// A claim answered "2" asks the server again: a real request, which a fuzzer must not send.
bool asksAgain(const std::string& body) {
  engine::Value root;
  return engine::json::parse(body, root) && engine::json::isObject(root) &&
         engine::json::getString(root, "status", "0") == "2";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::setUpOnce();
  static Frame_Layer* frame = [] {
    BaoZouReader* t = BaoZouReader::getInstance();
    for (int i = 0; i < 3; ++i) t->basicLivings[i] = BasicLiving{i + 1, 300 + 200 * i};
    Frame_Layer* f = Frame_Layer::create();
    f->retain();
    return f;
  }();
  std::string body = fuzz::bytes(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: ClientVersionManager::getInstance()->requestFinished(nullptr, answer(body).get()); break;
    case 1: frame->lowgoldgetFinish(nullptr, answer(body).get()); break;
    case 2:
      if (!asksAgain(body)) frame->lowgoldgetlingFinish(nullptr, answer(body).get());
      break;
  }
  fuzz::drain();
  return 0;
}
