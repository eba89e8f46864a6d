// Instant actions: they do their one thing on the frame they are reached.
#pragma once
#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

// Makes the target visible; running it on a visible node changes nothing.
class Show : public ActionInstant {
 public:
  Show* clone() const override;
  static Show* create();
  bool init() { return true; }
  void update(float t) override;
};

class Hide : public ActionInstant {
 public:
  Hide* clone() const override;
  static Hide* create();
  bool init() { return true; }
  void update(float t) override;
};

// Flips whatever visibility the target has at that moment, so unlike Show and Hide its result
// depends on how often it runs.
class ToggleVisibility : public ActionInstant {
 public:
  ToggleVisibility* clone() const override;
  static ToggleVisibility* create();
  bool init() { return true; }
  void update(float t) override;
};

// Sets the position in one go, in the same terms as the target's own setPosition.
class Place : public ActionInstant {
 public:
  Place* clone() const override;
  static Place* create(const Vec2& pos);
  bool init(const Vec2& pos) {
    pos_ = pos;
    return true;
  }
  void update(float t) override;

 private:
  Vec2 pos_;
};

// Removes the target from its parent (with clean-up unless told otherwise).
class RemoveSelf : public ActionInstant {
 public:
  RemoveSelf* clone() const override;
  static RemoveSelf* create(bool cleanup = true);
  bool init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
  }
  void update(float t) override;

 private:
  bool cleanup_ = true;
};

// Calls a function that takes no arguments. Whatever the function has captured lives as long as
// the action does, and a captured raw pointer must stay valid until then.
class CallFunc : public ActionInstant {
 public:
  CallFunc* clone() const override;
  static CallFunc* create(std::function<void()> fn);
  bool init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return true;
  }
  void update(float t) override;

 private:
  std::function<void()> fn_;
};

// Like CallFunc, but hands over the target, so one function can serve several nodes.
class CallFuncN : public ActionInstant {
 public:
  CallFuncN* clone() const override;
  static CallFuncN* create(std::function<void(Node*)> fn);
  bool init(std::function<void(Node*)> fn) {
    fn_ = std::move(fn);
    return true;
  }
  void update(float t) override;

 private:
  std::function<void(Node*)> fn_;
};

// Also passes a caller's pointer along with the target.
class CallFuncND : public ActionInstant {
 public:
  CallFuncND* clone() const override;
  static CallFuncND* create(std::function<void(Node*, void*)> fn, void* data);
  bool init(std::function<void(Node*, void*)> fn, void* data) {
    fn_ = std::move(fn);
    data_ = data;
    return true;
  }
  void update(float t) override;

 private:
  std::function<void(Node*, void*)> fn_;
  // Not owned: it is handed on as it is and not freed here, so the caller must keep what it points
  // to alive until the call.
  void* data_ = nullptr;
};

}  // namespace engine
