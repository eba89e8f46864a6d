// Named notifications on the frame thread. Observers are keyed by (target, name); an
// observer with an object only hears posts of that object. Observers added while a post is
// being delivered hear the next post; observers removed during a post are not called again.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class NotificationCenter {
 public:
  static NotificationCenter* getInstance();

  // A second observer for the same target and name is ignored.
  void addObserver(Ref* target, std::function<void(Ref*)> fn, const std::string& name, Ref* object = nullptr);
  void removeObserver(Ref* target, const std::string& name);
  int removeAllObservers(Ref* target);  // returns how many were removed
  void postNotification(const std::string& name, Ref* object = nullptr);
  bool hasObserver(Ref* target, const std::string& name) const;
  size_t observerCount() const;
  void removeEverything();  // for tests and shutdown

 private:
  struct Observer {
    Ref* target;
    std::string name;
    Ref* object;
    std::function<void(Ref*)> fn;
    bool dead = false;
  };
  void compact();
  std::vector<std::shared_ptr<Observer>> observers_;
  int posting_ = 0;
};

}  // namespace engine
