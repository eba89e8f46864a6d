// Targeted touch handlers, asked in priority order (lower first). At equal priority the one
// added last is asked first, so a dialog's menu registered after the dialog wins. A handler
// that claims a touch on began gets its moves, end and cancel; a swallowing claimer stops the
// touch there. Handlers added during a dispatch join after it; handlers removed during a
// dispatch hear nothing more.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/base/PointerMap.h"
#include "engine/base/Types.h"
#include "engine/input/Touch.h"

namespace engine {

class TouchDispatcher {
 public:
  TouchDispatcher();
  ~TouchDispatcher();

  void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
  void removeDelegate(TouchDelegate* delegate);
  void removeAllDelegates();
  void removeAll() { removeAllDelegates(); }
  void setPriority(int priority, TouchDelegate* delegate);
  bool hasDelegate(TouchDelegate* delegate) const;
  int getPriority(TouchDelegate* delegate) const;  // 0 when not registered
  size_t delegateCount() const;

  void setDispatchEvents(bool on) { dispatchEvents_ = on; }
  bool isDispatchEvents() const { return dispatchEvents_; }

  void handleTouchesBegan(const std::vector<Touch*>& touches);
  void handleTouchesMoved(const std::vector<Touch*>& touches);
  void handleTouchesEnded(const std::vector<Touch*>& touches);
  void handleTouchesCancelled(const std::vector<Touch*>& touches);

  // Injection by id, as the host and the tests use it; the dispatcher keeps the Touch objects.
  void touchBegan(int id, const Vec2& designPoint);
  void touchMoved(int id, const Vec2& designPoint);
  void touchEnded(int id, const Vec2& designPoint);
  void touchCancelled(int id, const Vec2& designPoint);
  void cancelAllTouches();  // e.g. when the app goes to the background

 private:
  enum Phase { Began, Moved, Ended, Cancelled };
  struct Handler {
    TouchDelegate* delegate;
    Ref* ref;  // the delegate as a Ref when it is one (retained while registered)
    int priority;
    bool swallows;
    bool dead = false;
    std::set<Touch*> claimed;
  };
  void dispatch(Touch* touch, Phase phase);
  void insertHandler(const std::shared_ptr<Handler>& h);
  void kill(const std::shared_ptr<Handler>& h);
  void applyPending();

  std::vector<std::shared_ptr<Handler>> handlers_;
  std::vector<std::shared_ptr<Handler>> pendingAdds_;
  // Each registered delegate's one live handler: a full sea registers a fish per delegate and
  // drops several a frame, so neither a look-up nor a removal walks the list.
  PointerMap<Handler*> live_;
  // Dead handlers left in handlers_ by removals outside a dispatch (their delegates already
  // let go); swept once they are half the list, or after the next dispatch.
  size_t tombs_ = 0;
  // applyPending's lists, kept between calls (a fish leaving the sea calls it)
  std::vector<Ref*> spareReleases_;
  std::vector<std::shared_ptr<Handler>> spareAdds_;
  std::map<int, RefPtr<Touch>> touches_;
  int locked_ = 0;
  bool dispatchEvents_ = true;
};

class KeypadDispatcher {
 public:
  ~KeypadDispatcher();
  void addDelegate(KeypadDelegate* d);
  void removeDelegate(KeypadDelegate* d);
  void removeAll();
  bool hasDelegate(KeypadDelegate* d) const;
  // Each returns whether any delegate heard it. Back goes to the topmost listener only: of
  // nodes in one tree the one drawn last (a panel over its screen, whenever each joined),
  // else the newest registration. Menu goes to every delegate.
  bool dispatchBack();
  bool dispatchMenu();

 private:
  bool dispatch(bool back);
  struct Entry {
    KeypadDelegate* d;
    Ref* ref;  // the delegate as a Ref when it is one (retained while registered)
    bool dead = false;
  };
  void sweep();
  std::vector<std::shared_ptr<Entry>> entries_;
  int locked_ = 0;
};

}  // namespace engine
