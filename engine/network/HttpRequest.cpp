/*
 * Manages the references that tie a request to its callback target and a response to its request.
 */
#include "engine/network/HttpRequest.h"

namespace engine {

HttpRequest::~HttpRequest() { dropCallback(); }

HttpRequest* HttpRequest::create() {
  auto* r = new HttpRequest();
  r->autorelease();
  return r;
}

void HttpRequest::setResponseCallback(Ref* target, HttpCompletion completion) {
  // Retained before the old target is released, so setting the same target again cannot destroy
  // it.
  if (target) target->retain();
  if (target_) target_->release();
  target_ = target;
  completion_ = std::move(completion);
}

void HttpRequest::dropCallback() {
  completion_ = nullptr;
  if (target_) {
    Ref* t = target_;
    // Cleared first, because the release may destroy the target and lead back here.
    target_ = nullptr;
    t->release();
  }
}

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {
  if (request_) request_->retain();
}

HttpResponse::~HttpResponse() {
  if (request_) request_->release();
}

}  // namespace engine
