#include <cstdio>
#include <exception>

#include "engine/network/HttpClient.h"

// The hand-over of a finished transfer to its completion, the same for every transport.
namespace engine {

void HttpClient::deliver(Result& r) {
  HttpRequest* req = r.request;
  auto* response = new HttpResponse(req);
  response->setSucceed(r.ok);
  response->setResponseCode(r.code);
  response->setResponseData(std::move(r.data));
  response->setResponseHeaders(std::move(r.headers));
  response->setErrorBuffer(r.error);
  if (!r.ok) std::fprintf(stderr, "http [%s]: %s\n", req->getTag().c_str(), r.error.c_str());
  HttpCompletion done = req->getCallback();
  if (done) {
    // A completion must never take the frame down with it.
    try {
      done(this, response);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "http: completion of %s threw: %s\n", req->getUrl().c_str(), e.what());
    } catch (...) {
      std::fprintf(stderr, "http: completion of %s threw\n", req->getUrl().c_str());
    }
  }
  req->dropCallback();
  response->release();
  req->release();
  --inFlight_;
}

}  // namespace engine
